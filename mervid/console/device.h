// What shows the console and gives its input: the native window, the
// terminal stand-in, or a test's scripted device.
//
// The console drives a device only from inside its line output, key waits,
// entry field and alerts; a device never acts on an event by itself, it
// hands each one over as a value.
#pragma once

#include <optional>
#include <string_view>

#include "mervid/console/screen.h"

namespace mervid::console {

struct DeviceEvent {
  enum class Kind {
    Key,         // `key` holds its code (key_codes.h)
    Click,       // a left mouse click on the cell at `row`, `column`
    Close,       // the close box, the system menu's Close
    Exit,        // the "Exit" button; the keyboard focus is back on the console
    SessionEnd,  // the system logs off or shuts down
    Cancel,      // a cancel key: Alt+C, Ctrl+Break
    InputEnd,    // no key can come any more (the stand-in's input has ended)
  };
  Kind kind = Kind::Key;
  int key = 0;
  int row = 0;
  int column = 0;

  static DeviceEvent of_key(int code) { return {Kind::Key, code}; }
  static DeviceEvent click(int row, int column) { return {Kind::Click, 0, row, column}; }
  static DeviceEvent of(Kind kind) { return {kind}; }
};

class ConsoleDevice {
 public:
  virtual ~ConsoleDevice() = default;

  // Brings the set-up window up afresh, showing `screen`, with the caption
  // label `caption`, the "Exit" button and the divider line. Whatever window
  // stood before goes away.
  virtual void set_up(std::string_view caption, const Screen& screen) = 0;

  // Shows `screen` now. Before the set-up, the first call brings up the
  // plain window.
  virtual void refresh(const Screen& screen) = 0;

  // Handles what is waiting in the window's queue and gives the next input
  // event, or nothing once none is waiting.
  virtual std::optional<DeviceEvent> poll_event() = 0;

  // Waits for the next input event.
  virtual DeviceEvent wait_event() = 0;

  // Writes to the standard error stream; dropped where there is none.
  virtual void write_error(std::string_view text) = 0;
};

}  // namespace mervid::console

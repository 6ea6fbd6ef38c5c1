// The console that the launcher writes through, over a device that shows it
// (the native window, the terminal stand-in, a test's script).
//
// Before the set-up it is the plain window: 25 by 80 cells, light grey on
// black, where a close request is an event without a key and is dropped.
// The set-up makes it the launcher's window of 26 by 81 cells in black on
// light grey, whose close box and "Exit" button run the close action.
//
// Window events are taken up only inside the calls of the interface. A close
// request found while writing a line runs the close action once that line
// stands; one found while waiting for a key runs it at once. Keys that arrive
// while a line is written wait for the next key wait. A request to log off
// ends the launcher (status 0) at the next output or key wait; a cancel key
// ends it as soon as the keyboard is read, with a line on standard error.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "mervid/console/console.h"
#include "mervid/console/device.h"
#include "mervid/console/screen.h"

namespace mervid::console {

inline constexpr const char* kKeyPrompt = "Press any key to continue...";
inline constexpr const char* kCancelReport = "Cancelled by the user\r\n";
inline constexpr const char* kInputEndReport = "The keyboard input has ended\r\n";

class TextConsole : public Console {
 public:
  explicit TextConsole(ConsoleDevice& device);

  void set_up(const std::string& caption, std::function<void()> close_action) override;
  void line(std::string_view text) override;
  void key_wait() override;
  int read_one_character(std::string& field) override;
  AlertChoice alert(const RunTimeError& error) override;

  const Screen& screen() const { return screen_; }

 private:
  enum class Choice { None, Quit, Retry, Default };

  // Refreshes the device and handles every event waiting.
  void show();
  // The next key or click for a key wait; acts on the other events.
  DeviceEvent next_input();
  // The next key for a key wait or the entry field, passing over clicks;
  // nothing once a close request has run the close action.
  std::optional<int> next_key();
  void run_close_action();
  [[noreturn]] void end_without_key(const char* report);
  Choice show_alert_once(const std::vector<std::string>& lines,
                         const std::vector<std::string>& buttons);

  ConsoleDevice& device_;
  Screen screen_;
  std::function<void()> close_action_;
  bool close_requested_ = false;
  bool session_ending_ = false;
  std::deque<DeviceEvent> typeahead_;
};

}  // namespace mervid::console

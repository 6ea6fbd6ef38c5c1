// The console's native window over the Win32 API: the plain window that
// shows what comes before the set-up, and the launcher's window with its
// caption label, "Exit" button and divider line. It draws the console's cells
// with GDI and turns window messages into the console's input events; it
// takes its messages only when the console asks for events.
#pragma once

#include <deque>
#include <memory>

#include "mervid/console/device.h"

namespace mervid::console {

class ConsoleWindow : public ConsoleDevice {
 public:
  ConsoleWindow();
  ~ConsoleWindow() override;
  ConsoleWindow(const ConsoleWindow&) = delete;
  ConsoleWindow& operator=(const ConsoleWindow&) = delete;

  void set_up(std::string_view caption, const Screen& screen) override;
  void refresh(const Screen& screen) override;
  std::optional<DeviceEvent> poll_event() override;
  DeviceEvent wait_event() override;
  void write_error(std::string_view text) override;

  struct Native;

 private:
  std::unique_ptr<Native> native_;
};

}  // namespace mervid::console

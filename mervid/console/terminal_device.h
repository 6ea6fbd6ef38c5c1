// The terminal stand-in for the console window, where there is no native
// window: it draws the console's cells with colour escape sequences, puts the
// caption label, an "[Exit]" button and the divider over the top rows, and
// reads raw keys and mouse clicks from the terminal. Ctrl-C is its break key.
#pragma once

#include <memory>

#include "mervid/console/device.h"

namespace mervid::console {

class TerminalDevice : public ConsoleDevice {
 public:
  TerminalDevice(int input, int output);
  ~TerminalDevice() override;
  TerminalDevice(const TerminalDevice&) = delete;
  TerminalDevice& operator=(const TerminalDevice&) = delete;

  void set_up(std::string_view caption, const Screen& screen) override;
  void refresh(const Screen& screen) override;
  std::optional<DeviceEvent> poll_event() override;
  DeviceEvent wait_event() override;
  void write_error(std::string_view text) override;

  struct State;

 private:
  std::unique_ptr<State> state_;
};

}  // namespace mervid::console

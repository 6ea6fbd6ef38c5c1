// The terminal stand-in's keyboard and mouse: the bytes a terminal sends
// (characters in UTF-8, escape sequences for the other keys and for SGR
// mouse reports) turned into the console's input events.
#pragma once

#include <deque>
#include <string>
#include <string_view>

#include "mervid/console/device.h"

namespace mervid::console {

class TerminalInput {
 public:
  // Takes bytes as they come; complete keys become events.
  void feed(std::string_view bytes);
  // No more bytes came for a while: a lone Esc (or an unfinished sequence)
  // stands for itself.
  void settle();
  // Bytes of an unfinished escape sequence wait for more.
  bool waiting_for_more() const { return !pending_.empty(); }

  std::deque<DeviceEvent>& events() { return events_; }

  // Where the stand-in draws its "Exit" button: a click there is the button.
  static constexpr int kExitRow = 0;
  static constexpr int kExitFirstColumn = 50;
  static constexpr int kExitLastColumn = 55;
  void set_exit_button(bool shown) { exit_button_ = shown; }

 private:
  // Gives the number of bytes of `pending_` that make up its first key, or 0
  // when more bytes are needed.
  size_t take_one(bool settled);
  size_t take_escape(bool settled);
  size_t take_csi(size_t end);
  size_t take_utf8(bool settled);
  void key(int code) { events_.push_back(DeviceEvent::of_key(code)); }

  std::string pending_;
  std::deque<DeviceEvent> events_;
  bool exit_button_ = false;
};

}  // namespace mervid::console

// The launcher's console as plain text on the standard streams: lines go to
// standard output, keys come from standard input one byte each, and an
// alert is its text with its buttons, answered by the first letter of a
// button. The native program uses it where its standard streams are no
// terminal.
//
// Where standard input has ended, a key wait ends as if a key came, the
// entry field ends as with Esc, and an alert is answered "Quit", so that
// the launcher never waits for input that cannot come.
#pragma once

#include "mervid/console/console.h"

namespace mervid::app {

class PlainConsole final : public console::Console {
 public:
  void set_up(const std::string& caption, std::function<void()> close_action) override;
  void line(std::string_view text) override;
  void key_wait() override;
  int read_one_character(std::string& field) override;
  console::AlertChoice alert(const console::RunTimeError& error) override;
};

}  // namespace mervid::app

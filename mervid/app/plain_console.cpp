#include "mervid/app/plain_console.h"

#include <cctype>
#include <optional>

#include "mervid/console/alert_box.h"
#include "mervid/console/key_codes.h"
#include "mervid/console/text_console.h"
#include "mervid/platform/process_end.h"
#include "mervid/platform/standard_streams.h"

namespace mervid::app {
namespace {

// The next byte of standard input; nothing once it has ended.
std::optional<unsigned char> next_byte() {
  char byte;
  if (platform::read_standard_input(&byte, 1) == 0) return std::nullopt;
  return static_cast<unsigned char>(byte);
}

}  // namespace

// There is no close box here, so the close action is never run.
void PlainConsole::set_up(const std::string& caption, std::function<void()> close_action) {
  line(caption);
}

void PlainConsole::line(std::string_view text) {
  platform::write_standard_output("\n" + std::string(text));
}

void PlainConsole::key_wait() {
  line(console::kKeyPrompt);
  next_byte();
}

int PlainConsole::read_one_character(std::string& field) {
  for (;;) {
    std::optional<unsigned char> byte = next_byte();
    if (!byte) return console::keys::kEsc;
    if (*byte == '\r' || *byte == '\n') return console::keys::kEnter;
    if (*byte == console::keys::kEsc) return console::keys::kEsc;
    if (console::keys::is_character(*byte)) {
      field.assign(1, static_cast<char>(std::toupper(*byte)));
      return *byte;
    }
  }
}

console::AlertChoice PlainConsole::alert(const console::RunTimeError& error) {
  for (const std::string& text : console::alert_lines(console::alert_message(error))) line(text);
  std::string buttons;
  for (const std::string& button : console::alert_buttons(error)) {
    buttons += (buttons.empty() ? "[" : "  [") + button + "]";
  }
  line(buttons);
  for (;;) {
    std::optional<unsigned char> byte = next_byte();
    int letter = byte ? std::toupper(*byte) : 'Q';
    if (letter == 'R' && error.can_retry) return console::AlertChoice::Retry;
    if (letter == 'D' && error.can_default) return console::AlertChoice::Default;
    if (letter == 'Q') {
      platform::write_standard_error(console::quit_report(error));
      throw platform::ProcessEnd{1};
    }
  }
}

}  // namespace mervid::app

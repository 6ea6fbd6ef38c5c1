#include "mervid/console/terminal_device.h"

#include <poll.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>

#include "mervid/console/code_page_437.h"
#include "mervid/console/terminal_input.h"
#include "mervid/console/window_layout.h"
#include "mervid/platform/standard_streams.h"

namespace mervid::console {
namespace {

constexpr int kEscapeWaitMilliseconds = 40;
constexpr const char* kEnter = "\x1b[?1049h\x1b[?1000h\x1b[?1006h";
constexpr const char* kLeave = "\x1b[?1006l\x1b[?1000l\x1b[0m\x1b[?25h\x1b[?1049l";

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t written = ::write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<size_t>(written));
  }
}

void append_utf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | c >> 6));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | c >> 12));
    out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void append_colours(std::string& out, uint8_t attribute) {
  const Rgb text = palette_colour(text_colour(attribute));
  const Rgb back = palette_colour(background_colour(attribute));
  out += "\x1b[38;2;" + std::to_string(text.red) + ";" + std::to_string(text.green) + ";" +
         std::to_string(text.blue) + ";48;2;" + std::to_string(back.red) + ";" +
         std::to_string(back.green) + ";" + std::to_string(back.blue) + "m";
}

// What a signal that ends the process must put back.
struct termios saved_mode;
bool mode_saved = false;
int terminal_output = -1;

void restore_terminal() {
  if (terminal_output >= 0) write_all(terminal_output, kLeave);
  if (mode_saved) tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
}

void on_ending_signal(int signal_number) {
  restore_terminal();
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

struct TerminalDevice::State {
  int input = 0;
  int output = 1;
  bool entered = false;
  bool set_up = false;
  bool input_ended = false;
  std::string caption;
  TerminalInput parser;

  void enter();
  void draw(const Screen& screen);
  // Reads what the terminal sent within `timeout` milliseconds (-1: waits).
  void read_input(int timeout);
};

void TerminalDevice::State::enter() {
  if (entered) return;
  entered = true;
  if (isatty(input) && tcgetattr(input, &saved_mode) == 0) {
    struct termios raw = saved_mode;
    raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (input == STDIN_FILENO) mode_saved = tcsetattr(input, TCSANOW, &raw) == 0;
  }
  if (isatty(output)) {
    terminal_output = output;
    write_all(output, kEnter);
  }
  for (int signal_number : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) ::signal(signal_number, on_ending_signal);
}

void TerminalDevice::State::draw(const Screen& screen) {
  std::string out = "\x1b[?25l\x1b[H";
  for (int row = 0; row < screen.rows(); ++row) {
    int last_attribute = -1;
    for (int column = 0; column < screen.columns(); ++column) {
      Cell cell = screen.at(row, column);
      char32_t c = cp437_to_unicode(cell.character);
      if (set_up && row == layout::kDividerRow && column >= layout::kDividerFirstColumn &&
          column <= layout::kDividerLastColumn && cell.character == ' ') {
        c = U'\u2500';
        cell.attribute = static_cast<uint8_t>((cell.attribute & 0xF0) | colours::kWhite);
      }
      if (set_up && row == 0 && column >= 1 && column <= 47) {
        const size_t i = static_cast<size_t>(column - 1);
        c = i < caption.size() ? cp437_to_unicode(static_cast<unsigned char>(caption[i])) : U' ';
        cell.attribute = colours::kWhite | colours::kCyan << 4;
      }
      if (set_up && row == TerminalInput::kExitRow && column >= TerminalInput::kExitFirstColumn &&
          column <= TerminalInput::kExitLastColumn) {
        c = static_cast<char32_t>("[Exit]"[column - TerminalInput::kExitFirstColumn]);
        cell.attribute = colours::kBlackOnGrey;
      }
      if (cell.attribute != last_attribute) append_colours(out, cell.attribute);
      last_attribute = cell.attribute;
      append_utf8(out, c);
    }
    out += "\x1b[0m";
    if (row + 1 < screen.rows()) out += "\r\n";
  }
  const int column = std::min(screen.cursor_column(), screen.columns() - 1);
  out += "\x1b[" + std::to_string(screen.cursor_row() + 1) + ";" + std::to_string(column + 1) + "H";
  if (screen.cursor_shown()) out += "\x1b[?25h";
  write_all(output, out);
}

void TerminalDevice::State::read_input(int timeout) {
  if (input_ended) {
    parser.events().push_back(DeviceEvent::of(DeviceEvent::Kind::InputEnd));
    return;
  }
  struct pollfd ready{input, POLLIN, 0};
  int n = ::poll(&ready, 1, timeout);
  if (n <= 0) return;
  char bytes[256];
  ssize_t got = ::read(input, bytes, sizeof bytes);
  if (got < 0 && errno == EINTR) return;
  if (got <= 0) {
    parser.settle();
    input_ended = true;
    parser.events().push_back(DeviceEvent::of(DeviceEvent::Kind::InputEnd));
    return;
  }
  parser.feed(std::string_view(bytes, static_cast<size_t>(got)));
  // An escape sequence arrives whole; a lone Esc is followed by nothing.
  while (parser.waiting_for_more()) {
    struct pollfd more{input, POLLIN, 0};
    if (::poll(&more, 1, kEscapeWaitMilliseconds) <= 0) {
      parser.settle();
      break;
    }
    got = ::read(input, bytes, sizeof bytes);
    if (got <= 0) {
      parser.settle();
      break;
    }
    parser.feed(std::string_view(bytes, static_cast<size_t>(got)));
  }
}

TerminalDevice::TerminalDevice(int input, int output) : state_(std::make_unique<State>()) {
  state_->input = input;
  state_->output = output;
}

TerminalDevice::~TerminalDevice() {
  if (state_->entered) restore_terminal();
}

void TerminalDevice::set_up(std::string_view caption, const Screen& screen) {
  state_->enter();
  state_->set_up = true;
  state_->caption = std::string(caption);
  state_->parser.set_exit_button(true);
  state_->draw(screen);
}

void TerminalDevice::refresh(const Screen& screen) {
  state_->enter();
  state_->draw(screen);
}

std::optional<DeviceEvent> TerminalDevice::poll_event() {
  auto& events = state_->parser.events();
  if (events.empty()) state_->read_input(0);
  if (events.empty()) return std::nullopt;
  DeviceEvent event = events.front();
  events.pop_front();
  return event;
}

DeviceEvent TerminalDevice::wait_event() {
  auto& events = state_->parser.events();
  while (events.empty()) state_->read_input(-1);
  DeviceEvent event = events.front();
  events.pop_front();
  return event;
}

void TerminalDevice::write_error(std::string_view text) { platform::write_standard_error(text); }

}  // namespace mervid::console

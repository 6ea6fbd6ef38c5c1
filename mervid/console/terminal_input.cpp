#include "mervid/console/terminal_input.h"

#include <cstdio>
#include <string>

#include "mervid/console/code_page_437.h"
#include "mervid/console/key_codes.h"

namespace mervid::console {
namespace {

constexpr char kEscape = 0x1B;
constexpr int kCtrlModifier = 5;  // xterm's modifier parameter for Ctrl
constexpr int kAltModifier = 3;

int tilde_key(int number, int modifier) {
  const bool control = modifier == kCtrlModifier;
  switch (number) {
    case 1: case 7: return control ? keys::kCtrlHome : keys::kHome;
    case 4: case 8: return control ? keys::kCtrlEnd : keys::kEnd;
    case 2: return keys::kIns;
    case 3: return keys::kDel;
    case 5: return control ? keys::kCtrlPgUp : keys::kPgUp;
    case 6: return control ? keys::kCtrlPgDn : keys::kPgDn;
    case 11: return keys::function_key(1);
    case 12: return keys::function_key(2);
    case 13: return keys::function_key(3);
    case 14: return modifier == kAltModifier ? keys::kAltF4 : keys::function_key(4);
    case 15: return keys::function_key(5);
    case 17: return keys::function_key(6);
    case 18: return keys::function_key(7);
    case 19: return keys::function_key(8);
    case 20: return keys::function_key(9);
    case 21: return keys::function_key(10);
    case 23: return keys::function_key(11);
    case 24: return keys::function_key(12);
    default: return 0;
  }
}

int letter_key(char letter, int modifier) {
  const bool control = modifier == kCtrlModifier;
  switch (letter) {
    case 'A': return keys::kUp;
    case 'B': return keys::kDown;
    case 'C': return control ? keys::kCtrlRight : keys::kRight;
    case 'D': return control ? keys::kCtrlLeft : keys::kLeft;
    case 'H': return control ? keys::kCtrlHome : keys::kHome;
    case 'F': return control ? keys::kCtrlEnd : keys::kEnd;
    case 'Z': return keys::kShiftTab;
    case 'P': return keys::function_key(1);
    case 'Q': return keys::function_key(2);
    case 'R': return keys::function_key(3);
    case 'S': return modifier == kAltModifier ? keys::kAltF4 : keys::function_key(4);
    default: return 0;
  }
}

}  // namespace

void TerminalInput::feed(std::string_view bytes) {
  pending_.append(bytes);
  while (!pending_.empty()) {
    size_t used = take_one(false);
    if (used == 0) return;
    pending_.erase(0, used);
  }
}

void TerminalInput::settle() {
  while (!pending_.empty()) pending_.erase(0, take_one(true));
}

size_t TerminalInput::take_one(bool settled) {
  const unsigned char first = static_cast<unsigned char>(pending_[0]);
  if (first == kEscape) return take_escape(settled);
  if (first >= 0x80) return take_utf8(settled);
  switch (first) {
    case 0x03:  // Ctrl-C: the terminal's break key
      events_.push_back(DeviceEvent::of(DeviceEvent::Kind::Cancel));
      break;
    case 0x7F:  // the Backspace key of most terminals
      key(keys::kBackspace);
      break;
    case 0x08:  // Ctrl-Backspace there
      key(keys::kCtrlBackspace);
      break;
    case '\n':
      key(keys::kEnter);
      break;
    default:
      key(first);
      break;
  }
  return 1;
}

size_t TerminalInput::take_escape(bool settled) {
  if (pending_.size() == 1) {
    if (!settled) return 0;
    key(keys::kEsc);
    return 1;
  }
  const char second = pending_[1];
  if (second == '[' || second == 'O') {
    // The sequence ends with its first byte from '@' to '~'.
    for (size_t end = 2; end < pending_.size(); ++end) {
      const char c = pending_[end];
      if (c >= '@' && c <= '~') return take_csi(end);
    }
    if (!settled) return 0;
    key(keys::kEsc);
    return 1;
  }
  // Esc before a key is Alt with that key.
  if (second == 'c' || second == 'C') {
    events_.push_back(DeviceEvent::of(DeviceEvent::Kind::Cancel));
  } else if ((second >= 'a' && second <= 'z') || (second >= 'A' && second <= 'Z')) {
    key(keys::kAltLetterBase + (second & ~0x20));
  } else {
    key(keys::kEsc);
    return 1;
  }
  return 2;
}

size_t TerminalInput::take_csi(size_t end) {
  const std::string body = pending_.substr(2, end - 2);
  const char final_byte = pending_[end];
  if (!body.empty() && body[0] == '<') {
    // SGR mouse report: "<button;column;row" and M for a press.
    int button = 0, column = 0, row = 0;
    if (std::sscanf(body.c_str() + 1, "%d;%d;%d", &button, &column, &row) == 3 && final_byte == 'M' &&
        button == 0) {
      if (exit_button_ && row - 1 == kExitRow && column - 1 >= kExitFirstColumn &&
          column - 1 <= kExitLastColumn) {
        events_.push_back(DeviceEvent::of(DeviceEvent::Kind::Exit));
      } else {
        events_.push_back(DeviceEvent::click(row - 1, column - 1));
      }
    }
    return end + 1;
  }
  int number = 0, modifier = 0;
  std::sscanf(body.c_str(), "%d;%d", &number, &modifier);
  const int code = final_byte == '~' ? tilde_key(number, modifier) : letter_key(final_byte, modifier);
  if (code != 0) key(code);
  return end + 1;
}

size_t TerminalInput::take_utf8(bool settled) {
  const unsigned char first = static_cast<unsigned char>(pending_[0]);
  const size_t length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
  if (pending_.size() < length) return settled ? pending_.size() : 0;
  char32_t c = length == 1 ? 0xFFFD : first & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) c = c << 6 | (static_cast<unsigned char>(pending_[i]) & 0x3F);
  if (std::optional<unsigned char> byte = unicode_to_cp437(c); byte && *byte >= 0x80) key(*byte);
  return length;
}

}  // namespace mervid::console

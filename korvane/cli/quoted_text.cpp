#include "korvane/cli/quoted_text.h"

#include <algorithm>
#include <array>

#include "korvane/text/utf8.h"

namespace korvane::cli {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Code points above ASCII that are not shown as themselves: control
// characters, format characters, separators other than the blank, private
// use, non-characters and the large unassigned areas of the upper planes.
// Sorted by first code point. Unassigned code points scattered inside the
// assigned blocks are not listed; they are shown as themselves.
constexpr std::array kNotPrintable = {
    Range{0x0080, 0x00A0},   Range{0x00AD, 0x00AD},   Range{0x0600, 0x0605},
    Range{0x061C, 0x061C},   Range{0x06DD, 0x06DD},   Range{0x070F, 0x070F},
    Range{0x0890, 0x0891},   Range{0x08E2, 0x08E2},   Range{0x1680, 0x1680},
    Range{0x180E, 0x180E},   Range{0x2000, 0x200F},   Range{0x2028, 0x202F},
    Range{0x205F, 0x206F},   Range{0x3000, 0x3000},   Range{0xD800, 0xF8FF},
    Range{0xFDD0, 0xFDEF},   Range{0xFEFF, 0xFEFF},   Range{0xFFF0, 0xFFFB},
    Range{0xFFFE, 0xFFFF},   Range{0x110BD, 0x110BD}, Range{0x110CD, 0x110CD},
    Range{0x13430, 0x1343F}, Range{0x1BCA0, 0x1BCA3}, Range{0x1D173, 0x1D17A},
    Range{0x2FA20, 0x2FFFF}, Range{0x323B0, 0xE00FF}, Range{0xE01F0, 0x10FFFF},
};

bool is_noncharacter_of_plane(char32_t c) { return (c & 0xFFFE) == 0xFFFE; }

void append_hex(std::string& out, char prefix, unsigned long value, int digits) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '\\';
  out += prefix;
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// Appends an ASCII character, escaped where it must be.
void append_ascii(std::string& out, char c) {
  switch (c) {
    case '"': out += "\\\""; return;
    case '\\': out += "\\\\"; return;
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (c < 0x20 || c == 0x7F) {
    append_hex(out, 'x', static_cast<unsigned char>(c), 2);
  } else {
    out += c;
  }
}

}  // namespace

bool is_printable(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c != 0x7F;
  if (is_noncharacter_of_plane(c)) return false;
  auto after = std::upper_bound(kNotPrintable.begin(), kNotPrintable.end(), c,
                                [](char32_t value, const Range& r) { return value < r.first; });
  return after == kNotPrintable.begin() || c > std::prev(after)->last;
}

std::string quote_text(std::string_view utf8) {
  std::string out = "\"";
  while (!utf8.empty()) {
    if (static_cast<unsigned char>(utf8.front()) < 0x80) {
      append_ascii(out, utf8.front());
      utf8.remove_prefix(1);
      continue;
    }
    size_t length = 0;
    const char32_t code_point = text::next_code_point(utf8, length);
    // A byte that begins no character stands for itself; a real U+FFFD is three bytes long.
    if (code_point == text::kReplacementCharacter && length == 1) {
      append_hex(out, 'x', static_cast<unsigned char>(utf8.front()), 2);
    } else if (is_printable(code_point)) {
      out.append(utf8.substr(0, length));
    } else if (code_point < 0x10000) {
      append_hex(out, 'u', code_point, 4);
    } else {
      append_hex(out, 'U', code_point, 8);
    }
    utf8.remove_prefix(length);
  }
  out += '"';
  return out;
}

}  // namespace korvane::cli

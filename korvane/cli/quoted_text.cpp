#include "korvane/cli/quoted_text.h"

#include <algorithm>
#include <iterator>

#include "korvane/text/utf8.h"

namespace korvane::cli {
namespace {

struct Range {
  char32_t first;
  char32_t last;
};

// Made by make_printable_ranges.py from the Unicode character database.
constexpr Range kPrintable[] = {
#include "korvane/cli/printable_ranges.inc"
};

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
  const auto after = std::upper_bound(std::begin(kPrintable), std::end(kPrintable), c,
                                      [](char32_t value, const Range& r) { return value < r.first; });
  return after != std::begin(kPrintable) && c <= std::prev(after)->last;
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

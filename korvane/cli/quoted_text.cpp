#include "korvane/cli/quoted_text.h"

#include <algorithm>
#include <array>
#include <optional>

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

// One code point decoded from the front of a UTF-8 text, with its length;
// nothing where the bytes there are not valid UTF-8 (overlong forms,
// surrogates and values above U+10FFFF included).
struct Decoded {
  char32_t code_point;
  size_t length;
};

std::optional<Decoded> decode_front(std::string_view text) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(0);
  size_t length = lead < 0xC2 ? 0 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : lead < 0xF5 ? 4 : 0;
  if (length == 0 || text.size() < length) return std::nullopt;
  char32_t c = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (byte(i) & 0x3F);
  }
  constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
  if (c < kSmallest[length] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return std::nullopt;
  return Decoded{c, length};
}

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
    std::optional<Decoded> decoded = decode_front(utf8);
    if (!decoded) {
      append_hex(out, 'x', static_cast<unsigned char>(utf8.front()), 2);
      utf8.remove_prefix(1);
      continue;
    }
    if (is_printable(decoded->code_point)) {
      out.append(utf8.substr(0, decoded->length));
    } else if (decoded->code_point < 0x10000) {
      append_hex(out, 'u', decoded->code_point, 4);
    } else {
      append_hex(out, 'U', decoded->code_point, 8);
    }
    utf8.remove_prefix(decoded->length);
  }
  out += '"';
  return out;
}

}  // namespace korvane::cli

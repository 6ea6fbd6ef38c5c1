/*
 * Prepares strings for XML in two separate layers. encode_cell_text works on the text of a cell:
 * it limits the length and writes characters that XML cannot hold as _xHHHH_. The append_escaped
 * functions work on markup, replacing characters such as & and < by references. Cell text needs
 * both, the encoding first, because encode_cell_text leaves & and < as they are.
 */
#include "korvane/xlsx/xml_text.h"

#include <cstdint>
#include <cstring>

#include "korvane/text/utf8.h"

namespace korvane::xlsx {
namespace {

bool is_hex_digit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// "_x" + four hex digits + "_", with either case of the x and the digits,
// since readers differ in which ones they decode.
bool starts_escape_sequence(std::string_view text, size_t i) {
  // The shortest match is seven characters, as in "_x000D_"; the length is tested first so that
  // the fixed offsets after it stay inside the text.
  if (text.size() - i < 7 || text[i] != '_' || (text[i + 1] != 'x' && text[i + 1] != 'X') ||
      text[i + 6] != '_') {
    return false;
  }
  for (size_t k = 2; k < 6; ++k) {
    if (!is_hex_digit(text[i + k])) return false;
  }
  return true;
}

bool is_xml_char(char32_t c) {
  if (c < 0x20) return c == 0x09 || c == 0x0A || c == 0x0D;
  return c != 0xFFFE && c != 0xFFFF;
}

void append_format_escape(std::string& out, char32_t c) {
  static constexpr char hex[] = "0123456789ABCDEF";
  out += "_x";
  // Four digits are enough, because is_xml_char rejects nothing above 0xFFFF. 0x0B gives
  // "_x000B_".
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(hex[(c >> shift) & 0xF]);
  out.push_back('_');
}

// Whether all eight bytes from p are printable ASCII other than the
// underscore, tested on the eight at once: a byte below 0x20 or above 0x7E,
// or equal to 0x5F, sets its high bit in one of the three masks.
bool all_plain_ascii(const char* p) {
  constexpr uint64_t kOnes = 0x0101010101010101;
  constexpr uint64_t kHigh = 0x8080808080808080;
  uint64_t w;
  std::memcpy(&w, p, 8);
  const uint64_t below_space = (w - kOnes * 0x20) & ~w;
  const uint64_t above_tilde = w + kOnes * 0x01;  // 0x7F and up reach the high bit
  const uint64_t x = w ^ (kOnes * 0x5F);
  const uint64_t underscore = (x - kOnes) & ~x;
  // A borrow or carry into a neighbouring byte can only start at a byte that is itself rejected,
  // so the result is exact for the eight together. For an underscore x is 0, and 0 - 1 = 0xFF sets
  // the high bit; w is included for bytes from 0x80 up.
  return ((below_space | above_tilde | underscore | w) & kHigh) == 0;
}

enum class Context { kText, kAttribute };

bool is_plain_ascii(unsigned char b) {
  return b >= 0x20 && b < 0x80 && b != '&' && b != '<' && b != '>' && b != '"';
}

void append_escaped(std::string& out, std::string_view text, Context context) {
  size_t i = 0;
  while (i < text.size()) {
    // Runs of plain characters are copied in one piece, and only the character that ends a run is
    // looked at singly.
    size_t run = i;
    while (run < text.size() && is_plain_ascii(static_cast<unsigned char>(text[run]))) ++run;
    out.append(text.data() + i, run - i);
    i = run;
    if (i == text.size()) break;
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte >= 0x80) {
      const char32_t c = korvane::text::next_code_point(text, i);
      if (is_xml_char(c)) korvane::text::append_utf8(out, c); else append_format_escape(out, c);
      continue;
    }
    ++i;
    switch (byte) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      // A parser turns a raw carriage return into a line feed, and a raw tab or line feed in an
      // attribute into a space; as references they come back unchanged.
      case '\r': out += "&#xD;"; break;
      case '"':
        if (context == Context::kAttribute) out += "&quot;"; else out.push_back('"');
        break;
      case '\t':
        if (context == Context::kAttribute) out += "&#x9;"; else out.push_back('\t');
        break;
      case '\n':
        if (context == Context::kAttribute) out += "&#xA;"; else out.push_back('\n');
        break;
      default:
        if (is_xml_char(byte)) out.push_back(static_cast<char>(byte)); else append_format_escape(out, byte);
    }
  }
}

}  // namespace

std::string_view encode_cell_text(std::string_view input, std::string& storage) {
  const std::string_view text = korvane::text::cut_utf8(input, kMaxCellTextBytes);
  // Printable ASCII other than the underscore passes as it is.
  auto plain_run_end = [&](size_t i) {
    // A block of eight that fails is left to the loop below, which finds the exact byte where the
    // run ends.
    for (; i + 8 <= text.size(); i += 8) {
      if (!all_plain_ascii(text.data() + i)) break;
    }
    while (i < text.size() && text[i] >= 0x20 && text[i] < 0x7F && text[i] != '_') ++i;
    return i;
  };
  size_t i = plain_run_end(0);
  // Nothing to encode: the result is a view of the input and storage is not touched. Otherwise the
  // result is a view of storage, so both have to outlive it.
  if (i == text.size()) return text;
  storage.assign(text.data(), i);
  while (i < text.size()) {
    if (starts_escape_sequence(text, i)) {
      // Encodes the underscore of text that merely looks like an escape, so that a reader does not
      // decode it: "a_x000D_b" becomes "a_x005F_x000D_b". Only the underscore is consumed; the
      // rest follows as ordinary text.
      storage += "_x005F_";
      ++i;
    } else {
      const char32_t c = korvane::text::next_code_point(text, i);
      if (is_xml_char(c)) korvane::text::append_utf8(storage, c); else append_format_escape(storage, c);
    }
    const size_t run = plain_run_end(i);
    storage.append(text.data() + i, run - i);
    i = run;
  }
  return storage;
}

bool needs_space_preserve(std::string_view text) {
  if (text.empty()) return false;
  auto is_space = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
  return is_space(text.front()) || is_space(text.back());
}

void append_escaped_text(std::string& out, std::string_view text) {
  append_escaped(out, text, Context::kText);
}

void append_escaped_attribute(std::string& out, std::string_view text) {
  append_escaped(out, text, Context::kAttribute);
}

}  // namespace korvane::xlsx

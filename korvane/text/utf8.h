// UTF-8, the form in which the program holds every text: decoding and
// encoding single code points, and cutting a text to a byte budget on a
// character boundary.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvane::text {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the code point at text[i] and moves i past it. A malformed or
// overlong sequence, a surrogate or a value above U+10FFFF gives U+FFFD and
// moves i by one byte.
char32_t next_code_point(std::string_view text, size_t& i);

// Writes the 1 to 4 bytes of c to out and gives their number.
size_t encode_utf8(char32_t c, char* out);
void append_utf8(std::string& out, char32_t c);

// The longest prefix of at most max_bytes bytes that does not end inside a
// UTF-8 sequence.
std::string_view cut_utf8(std::string_view text, size_t max_bytes);

}  // namespace korvane::text

// Quoting a text for display in messages: the value between double quotes,
// with escapes for quotes, backslashes and characters that cannot be printed.
#pragma once

#include <string>
#include <string_view>

namespace korvane::cli {

// The UTF-8 text between double quotes. A double quote or backslash gets a
// backslash before it; BEL, BS, FF, LF, CR, TAB and VT become \a \b \f \n \r
// \t \v; other control characters and DEL become \xHH; other characters that
// cannot be printed become \uHHHH or \UHHHHHHHH; a byte that is not part of
// valid UTF-8 becomes \xHH. Hex digits are lower case.
std::string quote_text(std::string_view utf8);

// Whether a code point is shown as itself inside a quoted text: the letters,
// marks, numbers, punctuation and symbols of the Unicode character database
// (printable_ranges.inc names its version), and the ASCII blank.
bool is_printable(char32_t code_point);

}  // namespace korvane::cli

// Text as it goes into SpreadsheetML: the format's _xHHHH_ escape for
// characters that XML 1.0 cannot carry, the xml:space rule, and XML escaping
// of element text and attribute values that never yields malformed markup.
#pragma once

#include <string>
#include <string_view>

namespace korvane::xlsx {

// Longest text that a cell takes, in UTF-8 bytes.
inline constexpr size_t kMaxCellTextBytes = 32767;

// The text that a cell's string item holds for an input text, before XML
// escaping: cut to kMaxCellTextBytes on a character boundary, malformed
// UTF-8 replaced by U+FFFD, characters that XML 1.0 forbids written as
// _xHHHH_, and the underscore of every _xHHHH_ sequence of the input written
// as _x005F_ so that readers show the input's own characters. Where nothing
// but the cut changes, that is the input itself; else storage holds it.
std::string_view encode_cell_text(std::string_view input, std::string& storage);

// Whether a <t> element holding this text needs xml:space="preserve": its
// first or last byte is a tab, line feed, carriage return or space.
bool needs_space_preserve(std::string_view text);

// Appends text as element content: & < > escaped, a carriage return as &#xD;
// (a literal one would be read back as a line feed), characters that XML 1.0
// forbids as _xHHHH_, malformed UTF-8 as U+FFFD.
void append_escaped_text(std::string& out, std::string_view text);

// Appends text as an attribute value between double quotes: as above, and
// also " and the whitespace characters tab, line feed and carriage return
// as character references so that attribute normalisation keeps them.
void append_escaped_attribute(std::string& out, std::string_view text);

}  // namespace korvane::xlsx

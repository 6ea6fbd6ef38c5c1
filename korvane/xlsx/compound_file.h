// Recognising the compound-file format (the older binary workbooks and the
// container of encrypted workbooks) by its signature.
#pragma once

#include <string_view>

namespace korvane::xlsx {

inline constexpr std::string_view kCompoundFileSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// Whether the signature D0 CF 11 E0 A1 B1 1A E1 occurs anywhere in bytes.
bool holds_compound_file_signature(std::string_view bytes);

}  // namespace korvane::xlsx

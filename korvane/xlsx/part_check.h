// What the open demands of the parts that it reads (the root relationships,
// the workbook part and its relationships, the styles, the theme and the
// calculation chain): well-formed XML in which every attribute whose kind the
// format fixes as a number or a truth value holds a value of that kind.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace korvane::xlsx {

enum class CheckedPart { kRelationships, kWorkbook, kStyles, kTheme, kCalcChain };

// Parses xml into doc and checks its attributes; error says where it fails.
bool parse_checked_part(std::string_view xml, CheckedPart part, pugi::xml_document& doc, std::string& error);

// The check alone, for a parsed document: the elements in the prefix of the
// document's root (those of the part's own vocabulary), and their attributes
// without a prefix.
bool check_attribute_kinds(const pugi::xml_document& doc, CheckedPart part, std::string& error);

}  // namespace korvane::xlsx

// Namespaces, relationship types and content types of SpreadsheetML, in both
// the Transitional and the Strict spelling where the two differ.
#pragma once

#include <string>
#include <string_view>

namespace korvane::xlsx {

enum class Conformance { kTransitional, kStrict };

inline constexpr std::string_view kMainNamespace =
    "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kStrictMainNamespace = "http://purl.oclc.org/ooxml/spreadsheetml/main";
inline constexpr std::string_view kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kStrictRelationshipsNamespace =
    "http://purl.oclc.org/ooxml/officeDocument/relationships";
inline constexpr std::string_view kPackageRelationshipsNamespace =
    "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kContentTypesNamespace =
    "http://schemas.openxmlformats.org/package/2006/content-types";

inline constexpr std::string_view kSharedStringsContentType =
    "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml";
inline constexpr std::string_view kVbaProjectContentType = "application/vnd.ms-office.vbaProject";

bool is_main_namespace(std::string_view ns);
Conformance conformance_of_main_namespace(std::string_view ns);
std::string_view main_namespace(Conformance conformance);

// Whether type is the relationship type named kind ("officeDocument",
// "worksheet", "sharedStrings", "calcChain", ...) in either spelling.
bool is_relationship_type(std::string_view type, std::string_view kind);
std::string relationship_type(Conformance conformance, std::string_view kind);
Conformance conformance_of_relationship_type(std::string_view type);

}  // namespace korvane::xlsx

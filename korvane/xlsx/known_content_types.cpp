#include "korvane/xlsx/known_content_types.h"

#include <optional>
#include <string>

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/relationships.h"

namespace korvane::xlsx {
namespace {

struct KindType {
  std::string_view kind;  // the relationship type after its base
  std::string_view content_type;
};

// Relationship types of the office-document base, in either spelling.
constexpr KindType kOfficeDocumentTypes[] = {
    {"officeDocument", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {"worksheet", "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"},
    {"chartsheet", "application/vnd.openxmlformats-officedocument.spreadsheetml.chartsheet+xml"},
    {"dialogsheet", "application/vnd.openxmlformats-officedocument.spreadsheetml.dialogsheet+xml"},
    {"styles", "application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml"},
    {"theme", "application/vnd.openxmlformats-officedocument.theme+xml"},
    {"sharedStrings", kSharedStringsContentType},
    {"calcChain", "application/vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml"},
    {"externalLink", "application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml"},
    {"pivotTable", "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotTable+xml"},
    {"pivotCacheDefinition",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheDefinition+xml"},
    {"pivotCacheRecords", "application/vnd.openxmlformats-officedocument.spreadsheetml.pivotCacheRecords+xml"},
    {"table", "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml"},
    {"queryTable", "application/vnd.openxmlformats-officedocument.spreadsheetml.queryTable+xml"},
    {"connections", "application/vnd.openxmlformats-officedocument.spreadsheetml.connections+xml"},
    {"volatileDependencies",
     "application/vnd.openxmlformats-officedocument.spreadsheetml.volatileDependencies+xml"},
    {"comments", "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml"},
    {"printerSettings", "application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"},
    {"drawing", "application/vnd.openxmlformats-officedocument.drawing+xml"},
    {"chart", "application/vnd.openxmlformats-officedocument.drawingml.chart+xml"},
    {"vmlDrawing", "application/vnd.openxmlformats-officedocument.vmlDrawing"},
    {"extended-properties", "application/vnd.openxmlformats-officedocument.extended-properties+xml"},
    {"custom-properties", "application/vnd.openxmlformats-officedocument.custom-properties+xml"},
};

// Relationship types outside that base, written out whole.
constexpr KindType kOtherTypes[] = {
    {"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties",
     "application/vnd.openxmlformats-package.core-properties+xml"},
    {"http://schemas.microsoft.com/office/2006/relationships/vbaProject", kVbaProjectContentType},
};

constexpr KindType kExtensionTypes[] = {
    {"png", "image/png"},   {"jpeg", "image/jpeg"}, {"jpg", "image/jpeg"}, {"gif", "image/gif"},
    {"bmp", "image/bmp"},   {"tif", "image/tiff"},  {"tiff", "image/tiff"}, {"emf", "image/x-emf"},
    {"wmf", "image/x-wmf"}, {"vml", "application/vnd.openxmlformats-officedocument.vmlDrawing"},
};

std::string_view extension_of(std::string_view part_name) {
  const size_t slash = part_name.rfind('/');
  const size_t dot = part_name.rfind('.');
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
  return part_name.substr(dot + 1);
}

// "xl/_rels/workbook.xml.rels" -> "xl/workbook.xml"; "_rels/.rels" -> ""
// (the package); nullopt for a part that is no relationships part.
std::optional<std::string> source_of_relationships_part(std::string_view name) {
  constexpr std::string_view kFolder = "_rels/";
  constexpr std::string_view kSuffix = ".rels";
  const size_t slash = name.rfind('/');
  const size_t file_start = slash == std::string_view::npos ? 0 : slash + 1;
  if (file_start < kFolder.size() || name.size() < file_start + kSuffix.size()) return std::nullopt;
  const std::string_view folder = name.substr(file_start - kFolder.size(), kFolder.size());
  const std::string_view file = name.substr(file_start);
  if (!equal_ascii_ignoring_case(folder, kFolder) ||
      !equal_ascii_ignoring_case(file.substr(file.size() - kSuffix.size()), kSuffix)) {
    return std::nullopt;
  }
  const size_t folder_start = file_start - kFolder.size();
  if (folder_start > 0 && name[folder_start - 1] != '/') return std::nullopt;
  return std::string(name.substr(0, folder_start)) + std::string(file.substr(0, file.size() - kSuffix.size()));
}

}  // namespace

std::string_view content_type_for_relationship(std::string_view relationship_type) {
  for (const KindType& known : kOfficeDocumentTypes) {
    if (is_relationship_type(relationship_type, known.kind)) return known.content_type;
  }
  for (const KindType& known : kOtherTypes) {
    if (relationship_type == known.kind) return known.content_type;
  }
  return {};
}

std::string_view content_type_for_extension(std::string_view extension) {
  for (const KindType& known : kExtensionTypes) {
    if (equal_ascii_ignoring_case(extension, known.kind)) return known.content_type;
  }
  return {};
}

void add_known_content_types(const Package& package, ContentTypes& list) {
  package.for_each([&](const Part& part) {
    const std::string_view extension = extension_of(part.name);
    const std::string_view type = content_type_for_extension(extension);
    if (!type.empty() && !list.has_default(extension)) list.add_default(extension, type);
  });
  package.for_each([&](const Part& part) {
    const std::optional<std::string> source = source_of_relationships_part(part.name);
    if (!source) return;
    Relationships relationships;
    std::string error;
    if (!relationships.parse(part.data, error)) return;
    for (const Relationship& r : relationships.list()) {
      if (r.external) continue;
      const std::string_view type = content_type_for_relationship(r.type);
      const std::optional<std::string> target = resolve_target(*source, r.target);
      if (type.empty() || !target) continue;
      const Part* named = package.find(*target);
      if (!named) continue;
      const std::string absolute = "/" + named->name;
      if (!list.has_override(absolute)) list.set_override(absolute, type);
    }
  });
}

}  // namespace korvane::xlsx

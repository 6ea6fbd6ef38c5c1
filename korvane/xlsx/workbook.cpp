/*
 * Builds the sheet list from the workbook XML and looks sheets up in it. parse() joins each sheet
 * element to its part through the relationship id; find_sheet() then relies on the part names and
 * the is_worksheet flags set there.
 */
#include "korvane/xlsx/workbook.h"

#include "korvane/xlsx/case_fold.h"
#include "korvane/xlsx/part_check.h"
#include "korvane/xlsx/xml_dom.h"

namespace korvane::xlsx {
namespace {

bool is_worksheet_part(std::string_view part_name, const Relationship& relationship) {
  // The folder overrules the relationship type. The last two names lack the final s and match as
  // prefixes, so xl/macrosheets/sheet1.xml is caught too.
  for (std::string_view folder : {"xl/chartsheets", "xl/dialogsheet", "xl/macrosheet"}) {
    if (part_name.size() >= folder.size() && equal_ascii_ignoring_case(part_name.substr(0, folder.size()), folder)) {
      return false;
    }
  }
  return is_relationship_type(relationship.type, "worksheet");
}

}  // namespace

bool Workbook::parse(std::string_view xml, std::string_view part_name, const Relationships& relationships,
                     std::string& error) {
  pugi::xml_document doc;
  if (!parse_checked_part(xml, CheckedPart::kWorkbook, doc, error)) return false;
  const pugi::xml_node root = doc.document_element();
  const std::string_view ns = namespace_uri(root);
  if (local_name(root.name()) != "workbook" || !is_main_namespace(ns)) {
    error = "the workbook part has no workbook element";
    return false;
  }
  conformance_ = conformance_of_main_namespace(ns);
  const std::string prefix(name_prefix(root.name()));
  for (pugi::xml_node sheet : child_element(root, prefix, "sheets").children()) {
    if (!is_element(sheet, prefix, "sheet")) continue;
    SheetInfo info;
    uint64_t id = 0;
    // Parsed as 64 bits and then bounded, so that the cast to 32 bits below cannot cut off digits.
    if (!sheet.attribute("name") || !parse_unsigned(sheet.attribute("sheetId").value(), id) || id > UINT32_MAX) {
      error = "a sheet lacks its name or has a sheetId that is not a number";
      return false;
    }
    info.name = sheet.attribute("name").value();
    info.sheet_id = static_cast<uint32_t>(id);
    const pugi::xml_attribute rid =
        attribute_in_namespace(sheet, "id", kRelationshipsNamespace, kStrictRelationshipsNamespace);
    // A sheet without a usable relationship is no error: it keeps an empty part name and still
    // takes its position in the list.
    if (const Relationship* relationship = rid ? relationships.find_id(rid.value()) : nullptr) {
      if (!relationship->external) {
        info.part_name = resolve_target(part_name, relationship->target).value_or("");
        info.is_worksheet = is_worksheet_part(info.part_name, *relationship);
      }
    }
    sheets_.push_back(std::move(info));
  }
  return true;
}

SheetLookup Workbook::find_sheet(std::string_view name, const Package& package) const {
  const std::u32string wanted = fold_case_utf8(name);
  for (size_t i = 0; i < sheets_.size(); ++i) {
    const SheetInfo& sheet = sheets_[i];
    // Sheets without a present part are passed over before names are compared, so they cannot hide
    // a later sheet of the same name.
    if (sheet.part_name.empty() || !package.contains(sheet.part_name)) continue;
    if (fold_case_utf8(sheet.name) != wanted) continue;
    if (!sheet.is_worksheet) return {i, "sheet " + sheet.name + " is not a worksheet"};
    return {i, {}};
  }
  // The index 0 means nothing here; callers must look at the error first.
  return {0, "no sheet named " + std::string(name)};
}

}  // namespace korvane::xlsx

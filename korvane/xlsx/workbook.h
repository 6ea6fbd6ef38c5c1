// The workbook part: its sheet list with each sheet's part, and finding a
// sheet by name without regard to case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/package.h"
#include "korvane/xlsx/relationships.h"

namespace korvane::xlsx {

struct SheetInfo {
  std::string name;
  uint32_t sheet_id = 0;
  std::string part_name;  // empty when the relationship is missing or external
  bool is_worksheet = false;
};

struct SheetLookup {
  size_t index = 0;   // into Workbook::sheets()
  std::string error;  // empty when found
};

class Workbook {
 public:
  // Reads the sheet list of the workbook part, naming each sheet's part from
  // the workbook's relationships. Fails where the part breaks the open's rule
  // (part_check.h), on a root other than workbook, or a sheet without a name
  // or a sheetId.
  bool parse(std::string_view xml, std::string_view part_name, const Relationships& relationships,
             std::string& error);

  Conformance conformance() const { return conformance_; }
  const std::vector<SheetInfo>& sheets() const { return sheets_; }

  // The sheet named name (Unicode simple case folding) among the sheets whose
  // part is present in package; an error for no such sheet and for a
  // chartsheet, dialogsheet or macrosheet.
  SheetLookup find_sheet(std::string_view name, const Package& package) const;

 private:
  std::vector<SheetInfo> sheets_;
  Conformance conformance_ = Conformance::kTransitional;
};

}  // namespace korvane::xlsx

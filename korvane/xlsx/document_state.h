// What an open document holds: the package and the models read from it.
// Shared by the opening and filling code and the saving code.
#pragma once

#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "korvane/xlsx/calc_chain.h"
#include "korvane/xlsx/content_types.h"
#include "korvane/xlsx/document.h"
#include "korvane/xlsx/package.h"
#include "korvane/xlsx/relationships.h"
#include "korvane/xlsx/shared_strings.h"
#include "korvane/xlsx/workbook.h"
#include "korvane/xlsx/worksheet.h"

namespace korvane::xlsx {

// What a write, an open or a save gives when memory runs out: short enough
// to need no memory of its own.
inline constexpr const char* kOutOfMemory = "out of memory";

// Gives what work() gives, or what out_of_memory() gives where memory runs
// out on the way (std::bad_alloc, or std::length_error for a size beyond what
// a container can hold).
template <typename Work, typename OutOfMemory>
auto unless_out_of_memory(Work&& work, OutOfMemory&& out_of_memory) -> decltype(work()) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
  return out_of_memory();
}

struct Document::State {
  struct Sheet {
    std::unique_ptr<Worksheet> model;  // read at the first write that finds the sheet
    std::string error;                 // set when the part could not be read
  };

  Package package;
  ContentTypes content_types;
  std::string workbook_part;
  Relationships workbook_relationships;
  bool workbook_relationships_changed = false;
  Workbook workbook;
  std::vector<Sheet> sheets;  // by position in the workbook's sheet list

  std::string calc_chain_part;
  std::unique_ptr<CalcChain> calc_chain;  // null when the package has none

  std::string shared_strings_part;
  std::unique_ptr<SharedStrings> shared_strings;  // read at the first write
  std::string shared_strings_error;
  bool shared_strings_registered = false;
  std::string encoded_text;   // the storage of the text that a write encodes
  std::string expected_text;  // and of the text that expect_text() encodes


  // The last sheet name asked for and what it gave.
  std::string last_sheet_name;
  SheetLookup last_lookup;
  bool has_last_lookup = false;
};

}  // namespace korvane::xlsx

// The worksheet model: the markup before and after <sheetData> as it stood,
// the rows and cells in a compact form of their own (template cells as their
// markup, written cells as numbers), merged ranges, column styles and shared
// formulas; setting a cell to a shared string and writing the part as a stream.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvane/xlsx/cell_position.h"
#include "korvane/xlsx/merged_ranges.h"
#include "korvane/xlsx/part_stream.h"

namespace korvane::xlsx {

class Worksheet {
 public:
  // nullptr when the part is not a well-formed worksheet or a row or cell
  // bears a reference that is not valid (error says which). Rows and cells
  // out of order, twice or in another row are taken as readers take them
  // (see regularise); other elements of sheetData are kept in their place.
  static std::unique_ptr<Worksheet> parse(std::string_view xml, std::string& error);
  // The same for a part's bytes, which the sheet takes on success (xml is
  // left empty), so that they are held once: the cells that are written as
  // they stood are kept as places in them.
  static std::unique_ptr<Worksheet> parse(std::string& xml, std::string& error);

  // The cell that a write to p goes to: the first cell of the merged range
  // holding p, else p itself.
  CellPosition write_target(CellPosition p) const;

  // Makes the cell at p (created where missing) a shared-string cell of item
  // `item`, with the style rule applied and its formula removed unless it
  // carries value metadata. Every cell that lost a formula is appended to
  // formulas_removed.
  void set_shared_string(CellPosition p, uint32_t item, std::vector<CellPosition>& formulas_removed);

  bool changed() const { return changed_; }
  void write(PartStream& out) const;

 private:
  struct Cell;
  struct Row;
  class RowStore;
  struct RowExtra {
    std::string attributes;  // every attribute but r and spans, as ' name="value"'
    std::string spans;
    std::string tail;        // children other than cells
    std::string before;      // elements of sheetData other than rows that stood before the row
    bool spans_stale = false;
    bool has_own_markup() const { return !attributes.empty() || !spans.empty() || !tail.empty(); }
    bool has_content() const { return has_own_markup() || !before.empty(); }
  };
  struct CellExtra {
    std::string attributes;  // attributes other than r, s and t kept from the template
    std::string formula;     // the <f> element, kept only beside value metadata
    std::string tail;        // children after the value (extLst and unknown ones)
    int64_t shared_group = -1;
  };
  struct RawSpan {
    uint64_t offset;  // in raw_arena_, or with kInSource in source_
    uint32_t size;
  };
  static constexpr uint64_t kInSource = uint64_t{1} << 63;

  Worksheet();
  bool parse_document(std::string_view xml, std::string& error);
  bool parse_rows(std::string_view sheet_data, std::string& error);
  std::vector<Row> regularise(std::vector<Row> elements, const std::vector<uint32_t>& cell_rows,
                              std::vector<uint32_t> widened);
  void parse_columns(pugi::xml_node cols);
  void parse_merges(pugi::xml_node merge_cells);
  void note_dimension(size_t element_start);
  std::string head_with_dimension() const;

  uint32_t style_for_new_cell(const Row& row, uint32_t column) const;
  uint32_t store_raw(std::string_view markup);
  uint32_t store_source(std::string_view markup);  // markup lying in the bytes being parsed
  std::string_view raw(uint32_t index) const;
  void convert_template_cell(Row& row, Cell& cell, CellPosition p, uint32_t item,
                             std::vector<CellPosition>& formulas_removed);
  void clear_shared_group(int64_t group, CellPosition except, std::vector<CellPosition>& formulas_removed);
  bool clear_formula(Cell& cell, CellPosition p, int64_t group);
  Cell* find_cell(Row& row, uint32_t column);
  Cell& insert_cell(Row& row, size_t at, Cell cell);
  struct CellMarkup;
  void write_row(PartStream& out, const Row& row, const CellMarkup& markup) const;

  std::string head_;              // declaration, root start tag and the elements before sheetData
  // The used range that <dimension ref="..."> declares, where it holds one,
  // with the place of that value in head_; it grows to cover written cells.
  std::optional<CellRange> dimension_;
  size_t dimension_offset_ = 0;
  size_t dimension_size_ = 0;
  std::optional<CellRange> written_;  // the bounds of every cell written
  std::string sheet_data_start_;  // "<sheetData ...>"
  std::string sheet_data_end_;    // elements of sheetData other than rows after the last row
  std::string tail_;              // the elements after sheetData and the root end tag
  std::string prefix_;            // "" or "x:" before element names
  std::string prefix_name_;       // "" or "x"
  std::unique_ptr<RowStore> rows_;
  std::vector<RowExtra> row_extras_;
  std::vector<Cell> cells_;  // the cell pool of all rows
  std::unordered_map<uint64_t, CellExtra> cell_extras_;  // by row << 15 | column
  std::string source_;             // the part's bytes (in UTF-8)
  std::string_view parsed_text_;   // the same while they are parsed
  std::string raw_arena_;
  std::vector<RawSpan> raw_spans_;
  std::vector<uint32_t> column_styles_;  // by column, empty when no column range has a style
  MergedRanges merges_;
  std::unordered_map<int64_t, std::vector<CellPosition>> shared_groups_;
  bool changed_ = false;

 public:
  ~Worksheet();
};

}  // namespace korvane::xlsx

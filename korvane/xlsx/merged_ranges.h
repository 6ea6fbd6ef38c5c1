// The merged ranges of a sheet, indexed so that the range holding a cell is
// found in logarithmic steps however many ranges the sheet has and however
// they lie.
#pragma once

#include <cstdint>
#include <vector>

#include "korvane/xlsx/cell_position.h"

namespace korvane::xlsx {

class MergedRanges {
 public:
  // Merged ranges may not overlap; of ranges that do, the one that begins on
  // the higher row (the earlier one where two begin on one row) stands and
  // the other is passed over, as readers repair such sheets.
  void assign(std::vector<CellRange> ranges);
  // The range that holds p, or nullptr.
  const CellRange* find(CellPosition p) const;
  bool empty() const { return ranges_.empty(); }

 private:
  // A centred interval tree over the rows: each node holds the ranges that
  // cross its centre row. Ranges that share a row and do not overlap have
  // disjoint columns, so each node's ranges are sorted by their first column
  // and at most one of them can hold a given column.
  struct Node {
    uint32_t center = 0;
    uint32_t begin = 0;  // the node's ranges in ranges_
    uint32_t end = 0;
    int32_t below = -1;  // the node of the ranges above the centre row (lower row numbers)
    int32_t beyond = -1;  // the node of the ranges past it
  };

  int32_t build(std::vector<CellRange> ranges);

  std::vector<CellRange> ranges_;
  std::vector<Node> nodes_;
  int32_t root_ = -1;
};

}  // namespace korvane::xlsx

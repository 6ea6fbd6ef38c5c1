// The merged ranges of a sheet, indexed so that the range holding a cell is
// found in logarithmic time.
#pragma once

#include <cstdint>
#include <vector>

#include "korvane/xlsx/cell_position.h"

namespace korvane::xlsx {

class MergedRanges {
 public:
  void assign(std::vector<CellRange> ranges);
  // The range that holds p, or nullptr.
  const CellRange* find(CellPosition p) const;
  bool empty() const { return ranges_.empty(); }

 private:
  const CellRange* search(size_t node, size_t low, size_t high, size_t limit, CellPosition p) const;

  std::vector<CellRange> ranges_;  // sorted by top row
  // Tree over ranges_ (leaves from index leaves_) of the largest bottom row below each node.
  std::vector<uint32_t> max_last_row_;
  size_t leaves_ = 0;
};

}  // namespace korvane::xlsx

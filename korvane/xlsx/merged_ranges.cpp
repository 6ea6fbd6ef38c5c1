#include "korvane/xlsx/merged_ranges.h"

#include <algorithm>

namespace korvane::xlsx {

void MergedRanges::assign(std::vector<CellRange> ranges) {
  ranges_ = std::move(ranges);
  std::stable_sort(ranges_.begin(), ranges_.end(),
                   [](const CellRange& a, const CellRange& b) { return a.first.row < b.first.row; });
  leaves_ = 1;
  while (leaves_ < ranges_.size()) leaves_ *= 2;
  max_last_row_.assign(2 * leaves_, 0);
  for (size_t i = 0; i < ranges_.size(); ++i) max_last_row_[leaves_ + i] = ranges_[i].last.row;
  for (size_t i = leaves_; i-- > 1;) {
    max_last_row_[i] = std::max(max_last_row_[2 * i], max_last_row_[2 * i + 1]);
  }
}

const CellRange* MergedRanges::search(size_t node, size_t low, size_t high, size_t limit,
                                      CellPosition p) const {
  if (low >= limit || max_last_row_[node] < p.row) return nullptr;
  if (high - low == 1) return ranges_[low].contains(p) ? &ranges_[low] : nullptr;
  const size_t mid = (low + high) / 2;
  if (const CellRange* found = search(2 * node, low, mid, limit, p)) return found;
  return search(2 * node + 1, mid, high, limit, p);
}

const CellRange* MergedRanges::find(CellPosition p) const {
  if (ranges_.empty()) return nullptr;
  // Only ranges that start at or above the row can hold the cell.
  const auto end = std::upper_bound(ranges_.begin(), ranges_.end(), p.row,
                                    [](uint32_t row, const CellRange& r) { return row < r.first.row; });
  const auto limit = static_cast<size_t>(end - ranges_.begin());
  return search(1, 0, leaves_, limit, p);
}

}  // namespace korvane::xlsx

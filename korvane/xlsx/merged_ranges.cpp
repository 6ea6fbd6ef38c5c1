#include "korvane/xlsx/merged_ranges.h"

#include <algorithm>
#include <map>
#include <queue>
#include <utility>

namespace korvane::xlsx {
namespace {

bool by_first_column(const CellRange& a, const CellRange& b) { return a.first.column < b.first.column; }

// Passes over every range that overlaps one kept before it, taking them from
// the top row down. The kept ranges that reach the row where a new one begins
// all cross that row, so their columns are disjoint and a map by first column
// finds the only one that could overlap the new range.
std::vector<CellRange> without_overlaps(std::vector<CellRange> ranges) {
  std::stable_sort(ranges.begin(), ranges.end(),
                   [](const CellRange& a, const CellRange& b) { return a.first.row < b.first.row; });
  std::vector<CellRange> kept;
  kept.reserve(ranges.size());
  std::map<uint32_t, CellRange> reaching;  // by first column
  using Ending = std::pair<uint32_t, uint32_t>;  // last row, first column
  std::priority_queue<Ending, std::vector<Ending>, std::greater<>> endings;
  for (const CellRange& range : ranges) {
    while (!endings.empty() && endings.top().first < range.first.row) {
      reaching.erase(endings.top().second);
      endings.pop();
    }
    auto it = reaching.upper_bound(range.last.column);
    if (it != reaching.begin() && std::prev(it)->second.last.column >= range.first.column) continue;
    reaching.emplace(range.first.column, range);
    endings.emplace(range.last.row, range.first.column);
    kept.push_back(range);
  }
  return kept;
}

}  // namespace

void MergedRanges::assign(std::vector<CellRange> ranges) {
  ranges_.clear();
  nodes_.clear();
  ranges = without_overlaps(std::move(ranges));
  ranges_.reserve(ranges.size());
  root_ = build(std::move(ranges));
}

// The centre of a node is the median of its ranges' first and last rows, so
// that either side holds at most half of them and the tree stays shallow.
int32_t MergedRanges::build(std::vector<CellRange> ranges) {
  if (ranges.empty()) return -1;
  std::vector<uint32_t> ends;
  ends.reserve(2 * ranges.size());
  for (const CellRange& r : ranges) {
    ends.push_back(r.first.row);
    ends.push_back(r.last.row);
  }
  std::nth_element(ends.begin(), ends.begin() + static_cast<std::ptrdiff_t>(ends.size() / 2), ends.end());
  Node node;
  node.center = ends[ends.size() / 2];
  std::vector<uint32_t>().swap(ends);
  std::vector<CellRange> below;
  std::vector<CellRange> beyond;
  std::vector<CellRange> crossing;
  for (const CellRange& r : ranges) {
    if (r.last.row < node.center) {
      below.push_back(r);
    } else if (r.first.row > node.center) {
      beyond.push_back(r);
    } else {
      crossing.push_back(r);
    }
  }
  std::vector<CellRange>().swap(ranges);
  std::sort(crossing.begin(), crossing.end(), by_first_column);
  node.begin = static_cast<uint32_t>(ranges_.size());
  ranges_.insert(ranges_.end(), crossing.begin(), crossing.end());
  node.end = static_cast<uint32_t>(ranges_.size());
  const auto index = static_cast<int32_t>(nodes_.size());
  nodes_.push_back(node);
  const int32_t below_node = build(std::move(below));
  const int32_t beyond_node = build(std::move(beyond));
  nodes_[static_cast<size_t>(index)].below = below_node;
  nodes_[static_cast<size_t>(index)].beyond = beyond_node;
  return index;
}

const CellRange* MergedRanges::find(CellPosition p) const {
  for (int32_t i = root_; i >= 0;) {
    const Node& node = nodes_[static_cast<size_t>(i)];
    const auto begin = ranges_.begin() + node.begin;
    const auto end = ranges_.begin() + node.end;
    auto it = std::upper_bound(begin, end, p.column,
                               [](uint32_t column, const CellRange& r) { return column < r.first.column; });
    if (it != begin && std::prev(it)->contains(p)) return &*std::prev(it);
    if (p.row == node.center) return nullptr;
    i = p.row < node.center ? node.below : node.beyond;
  }
  return nullptr;
}

}  // namespace korvane::xlsx

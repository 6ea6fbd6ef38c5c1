// The shared-string table: its items, a hash index of the plain items by
// text for reuse, appending new items, and writing the part as a stream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/xlsx/part_stream.h"

namespace korvane::xlsx {

class SharedStrings {
 public:
  // An empty table in the given SpreadsheetML namespace.
  explicit SharedStrings(std::string_view main_namespace);
  // Reads a template's table. Fails on malformed XML or a root other than sst.
  bool parse(std::string_view xml, std::string& error);

  // Position of the last plain item whose text equals stored_text (a text as
  // encode_cell_text gives it), or of a new item appended for it. When
  // memory runs out (std::bad_alloc) the table stays as it was.
  uint32_t add(std::string_view stored_text);

  size_t size() const { return items_.size(); }
  bool changed() const { return changed_; }
  // The text of a plain item, empty for other items (for tests and tools).
  std::string_view plain_text(uint32_t index) const;

  void write(PartStream& out) const;

 private:
  struct Item {
    uint64_t offset;     // text in arena_, then (for kept markup) the whole <si> element
    uint32_t text_size;
    uint32_t markup_size_and_flags;
  };
  static constexpr uint32_t kPlain = 1u << 31;
  static constexpr uint32_t kPreserve = 1u << 30;
  static constexpr uint32_t kMarkupMask = kPreserve - 1;

  void append_item(std::string_view text, std::string_view markup, uint32_t flags);
  std::string_view text_of(const Item& item) const;
  std::string_view markup_of(const Item& item) const;
  void index_item(uint32_t index, uint32_t hash);
  void grow_index();

  std::string arena_;
  std::vector<Item> items_;
  // Open addressing: (item index + 1) << 32 | hash, 0 for an empty slot.
  std::vector<uint64_t> slots_;
  size_t indexed_ = 0;

  std::string root_start_;   // "<sst" and every attribute but count and uniqueCount
  std::string root_name_;
  std::string item_prefix_;  // "" or "x:"
  std::string tail_;         // non-item children (extLst) after the items
  uint64_t count_ = 0;
  uint64_t unique_count_ = 0;
  bool has_counts_ = false;
  bool changed_ = false;
};

}  // namespace korvane::xlsx

// The shared-string table: its items, an index of the plain items by text
// for reuse (text_index.h), appending new items, and writing the part as a
// stream. The template's items keep what they need to be written again; the
// texts that writes add lie back to back in chunks, a position each.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/xlsx/part_stream.h"
#include "korvane/xlsx/text_index.h"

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
  uint32_t add(std::string_view stored_text) { return add(stored_text, hash_text(stored_text)); }
  // The same with the hash that prepare() gave for stored_text: a text
  // prepared a little before it is added finds the index's memory in the
  // cache.
  uint64_t prepare(std::string_view stored_text) const { return index_.prefetch(stored_text); }
  uint32_t add(std::string_view stored_text, uint64_t hash);

  size_t size() const { return items_.size() + added_ends_.size(); }
  bool changed() const { return changed_; }
  // The text of a plain item, empty for other items (for tests and tools).
  std::string_view plain_text(uint32_t index) const;

  // Frees the index by text, which only writes use; the next add() builds it
  // again.
  void release_index() {
    index_.clear();
    indexed_ = false;
  }

  void write(PartStream& out) const;

 private:
  // An item of the template.
  struct Item {
    uint64_t offset;     // text in arena_, then (for kept markup) the whole <si> element
    uint32_t text_size;
    uint32_t markup_size_and_flags;
  };
  // Added texts, from the item `first` on; each text lies wholly in one chunk.
  struct Chunk {
    std::unique_ptr<char[]> bytes;
    size_t capacity = 0;
    size_t used = 0;
    uint32_t first = 0;
  };
  static constexpr uint32_t kPlain = 1u << 31;
  static constexpr uint32_t kPreserve = 1u << 30;
  static constexpr uint32_t kMarkupMask = kPreserve - 1;

  void append_item(std::string_view text, std::string_view markup, uint32_t flags);
  void append_added(std::string_view text);
  std::string_view text_of(const Item& item) const;
  std::string_view markup_of(const Item& item) const;
  std::string_view text_of(uint32_t index) const;  // of an indexed item
  std::string_view added_text(const Chunk& chunk, uint32_t added) const;
  // Calls f(added, text) for every added text, in the order they were added.
  template <typename F>
  void for_each_added(F&& f) const {
    for (size_t c = 0; c < chunks_.size(); ++c) {
      const uint32_t end = c + 1 < chunks_.size() ? chunks_[c + 1].first : static_cast<uint32_t>(added_ends_.size());
      for (uint32_t added = chunks_[c].first; added < end; ++added) f(added, added_text(chunks_[c], added));
    }
  }
  void index_template_item(uint32_t index);
  void rebuild_index();
  struct ItemMarkup;
  void write_item(std::string& b, std::string_view text, bool preserve, const ItemMarkup& markup) const;

  std::string arena_;
  std::vector<Item> items_;
  std::vector<Chunk> chunks_;
  std::vector<uint32_t> added_ends_;  // where each added text ends in its chunk
  TextIndex index_;
  bool indexed_ = true;  // false once released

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

// A hash index from texts to item positions, for the shared-string table:
// finding the item that holds a text, or the place for a new one, in one
// probe, with memory a small multiple of the items.
//
// The index is split by hash into 64 tables, each grown by half when it
// is seven-eighths full, so that no growth holds two copies of the whole
// index. A place holds an item and 32 bits of its text's hash, so that a
// probe looks at a text only where the hash matches; prefetch() lets a
// lookup soon after find its places in the cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

namespace korvane::xlsx {

uint64_t hash_text(std::string_view text);

class TextIndex {
 public:
  static constexpr uint32_t kNoItem = UINT32_MAX;

  // Where a text is, or where it would go.
  struct Probe {
    uint32_t item = kNoItem;  // the item holding the text, or kNoItem
    uint64_t hash = 0;
    uint32_t table = 0;
    uint32_t place = 0;  // of the item found, else the free place for the text
  };

  // The hash of text, and a request to the processor for the places where
  // a find() soon after will look first, so that the memory of a large
  // index is on its way before it is needed.
  uint64_t prefetch(std::string_view text) const;

  // Looks text, whose hash_text() is hash, up; text_of(item) gives an
  // item's text. Makes room for one more item first, so that insert() after
  // a failed lookup cannot fail (std::bad_alloc comes from here).
  template <typename TextOf>
  Probe find(std::string_view text, uint64_t hash, TextOf&& text_of);
  template <typename TextOf>
  Probe find(std::string_view text, TextOf&& text_of) {
    return find(text, hash_text(text), text_of);
  }

  // Records `item` for the text of a probe that found none.
  void insert(const Probe& probe, uint32_t item);
  // Points the probe's place, which found an item, at another item.
  void replace(const Probe& probe, uint32_t item);

  void clear();
  bool empty() const { return count_ == 0; }

 private:
  static constexpr unsigned kTableBits = 6;
  static constexpr uint64_t kEmpty = 0;

  struct Table {
    std::unique_ptr<uint64_t[]> places;  // (item + 1) << 32 | low 32 bits of the hash; 0: empty
    uint32_t capacity = 0;
    uint32_t count = 0;
  };

  static uint64_t place_of(uint32_t item, uint64_t hash) {
    return (static_cast<uint64_t>(item) + 1) << 32 | static_cast<uint32_t>(hash);
  }
  static uint32_t home(uint32_t low_hash, uint32_t capacity) {
    return static_cast<uint32_t>((static_cast<uint64_t>(low_hash) * capacity) >> 32);
  }
  void grow(Table& table);

  Table tables_[1u << kTableBits];
  uint64_t count_ = 0;
};

template <typename TextOf>
TextIndex::Probe TextIndex::find(std::string_view text, uint64_t hash, TextOf&& text_of) {
  Probe probe;
  probe.hash = hash;
  probe.table = static_cast<uint32_t>(probe.hash >> (64 - kTableBits));
  Table& table = tables_[probe.table];
  if ((static_cast<uint64_t>(table.count) + 1) * 8 > static_cast<uint64_t>(table.capacity) * 7) grow(table);
  const auto low = static_cast<uint32_t>(probe.hash);
  uint32_t place = home(low, table.capacity);
  for (;;) {
    const uint64_t p = table.places[place];
    if (p == kEmpty) break;
    if (static_cast<uint32_t>(p) == low) {
      const auto item = static_cast<uint32_t>((p >> 32) - 1);
      if (text_of(item) == text) {
        probe.item = item;
        break;
      }
    }
    if (++place == table.capacity) place = 0;
  }
  probe.place = place;
  return probe;
}

}  // namespace korvane::xlsx

/*
 * Implements text hashing and the growing and filling of an open-addressing index with linear
 * probing. find() in the header makes the Probe that insert() and replace() use as a direct
 * position, so it must be used before another find() can grow that table or another insert can
 * take the place.
 */
#include "korvane/xlsx/text_index.h"

#include <cstring>
#include <new>

namespace korvane::xlsx {
namespace {

constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15;
constexpr uint32_t kFirstCapacity = 16;

uint64_t mix(uint64_t h, uint64_t word) {
  h = (h ^ word) * kMultiplier;
  return h ^ (h >> 29);
}

}  // namespace

// Eight bytes a step, then a final avalanche, so that every bit of the text
// reaches every bit of the hash: the index takes its table, tag and home
// from different bits.
uint64_t hash_text(std::string_view text) {
  // Starting from the length separates texts that differ only in trailing zero bytes, as the last
  // word is padded with zeros.
  uint64_t h = text.size() * kMultiplier;
  const char* p = text.data();
  size_t n = text.size();
  for (; n >= 8; p += 8, n -= 8) {
    uint64_t word;
    std::memcpy(&word, p, 8);
    h = mix(h, word);
  }
  if (n > 0) {
    uint64_t word = 0;
    std::memcpy(&word, p, n);
    h = mix(h, word);
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCD;
  h ^= h >> 33;
  h *= 0xC4CEB9FE1A85EC53;
  return h ^ (h >> 33);
}

uint64_t TextIndex::prefetch(std::string_view text) const {
  const uint64_t hash = hash_text(text);
  const Table& table = tables_[hash >> (64 - kTableBits)];
  if (table.capacity > 0) {
    const uint32_t place = home(static_cast<uint32_t>(hash), table.capacity);
    __builtin_prefetch(&table.places[place]);
  }
  return hash;
}

void TextIndex::grow(Table& table) {
  // Capacities run 16, 24, 36, 54.
  const uint64_t wanted = table.capacity == 0 ? kFirstCapacity : table.capacity + table.capacity / 2;
  if (wanted > UINT32_MAX) throw std::bad_alloc();
  const auto capacity = static_cast<uint32_t>(wanted);
  auto places = std::make_unique<uint64_t[]>(capacity);  // zeroed: every place empty
  for (uint32_t old = 0; old < table.capacity; ++old) {
    const uint64_t p = table.places[old];
    if (p == kEmpty) continue;
    // The stored low 32 bits of the hash suffice to find the new home, so no text is read again.
    uint32_t place = home(static_cast<uint32_t>(p), capacity);
    while (places[place] != kEmpty) {
      if (++place == capacity) place = 0;
    }
    places[place] = p;
  }
  table.places = std::move(places);
  table.capacity = capacity;
}

void TextIndex::insert(const Probe& probe, uint32_t item) {
  Table& table = tables_[probe.table];
  table.places[probe.place] = place_of(item, probe.hash);
  ++table.count;
  ++count_;
}

void TextIndex::replace(const Probe& probe, uint32_t item) {
  uint64_t& place = tables_[probe.table].places[probe.place];
  // The old place serves as the hash, since place_of() uses only its low 32 bits.
  place = place_of(item, place);
}

void TextIndex::clear() {
  for (Table& table : tables_) table = Table{};
  count_ = 0;
}

}  // namespace korvane::xlsx

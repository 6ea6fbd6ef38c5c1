#include "korvane/encryption/compound_file.h"

#include <algorithm>

#include "korvane/encryption/little_endian.h"

namespace korvane::encryption {
namespace {

constexpr std::uint32_t kMaxRegularSector = 0xFFFFFFFA;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::size_t kHeaderSize = 512;
constexpr std::size_t kHeaderDifatEntries = 109;
constexpr std::size_t kDirectoryEntrySize = 128;

enum EntryType : std::uint8_t { kUnused = 0, kStorage = 1, kStream = 2, kRoot = 5 };

char ascii_lower(char16_t c) {
  return (c >= u'A' && c <= u'Z') ? static_cast<char>(c - u'A' + 'a') : static_cast<char>(c);
}

bool same_name(const std::u16string& entry_name, std::string_view wanted) {
  if (entry_name.size() != wanted.size()) return false;
  for (std::size_t i = 0; i < wanted.size(); ++i) {
    const char16_t c = entry_name[i];
    const auto w = static_cast<unsigned char>(wanted[i]);
    if (c >= 0x80 || w >= 0x80) {
      if (c != w) return false;
    } else if (ascii_lower(c) != ascii_lower(w)) {
      return false;
    }
  }
  return true;
}

// Follows a chain of an allocation table from `start`. With `wanted` set, it
// stops after that many links and fails on a chain that ends earlier; without,
// it runs to the end-of-chain mark. Every link must name a sector below
// `limit`, and a link met twice (a cycle) fails the walk.
std::optional<std::vector<std::uint32_t>> walk_chain(const std::vector<std::uint32_t>& table,
                                                     std::uint32_t start, std::uint32_t limit,
                                                     std::optional<std::uint64_t> wanted) {
  std::vector<std::uint32_t> chain;
  std::vector<bool> seen(limit, false);
  std::uint32_t sector = start;
  while (!wanted || chain.size() < *wanted) {
    if (sector == kEndOfChain) {
      if (wanted) return std::nullopt;
      break;
    }
    if (sector >= limit || sector >= table.size() || seen[sector]) return std::nullopt;
    seen[sector] = true;
    chain.push_back(sector);
    sector = table[sector];
  }
  return chain;
}

std::uint64_t sectors_for(std::uint64_t size, std::uint32_t sector_size) {
  return size / sector_size + (size % sector_size != 0 ? 1 : 0);
}

// The first size bytes of the sectors of a chain, each sector_size long and
// found by sector_at.
template <typename SectorAt>
std::optional<std::string> gather(const std::vector<std::uint32_t>& table, std::uint32_t start,
                                  std::uint32_t sector_count, std::uint32_t sector_size,
                                  std::uint64_t size, SectorAt sector_at) {
  const std::uint64_t needed = sectors_for(size, sector_size);
  if (needed > sector_count) return std::nullopt;
  const auto chain = walk_chain(table, start, sector_count, needed);
  if (!chain) return std::nullopt;
  std::string out;
  out.reserve(static_cast<std::size_t>(size));
  for (const std::uint32_t sector : *chain) {
    const std::size_t take = std::min<std::uint64_t>(sector_size, size - out.size());
    out.append(sector_at(sector), take);
  }
  return out;
}

}  // namespace

bool holds_compound_file_signature(std::string_view bytes) {
  return bytes.find(kCompoundFileSignature) != std::string_view::npos;
}

std::optional<CompoundFile> CompoundFile::open(std::string_view bytes) {
  CompoundFile file;
  file.bytes_ = bytes;
  if (!file.load_header() || !file.load_fat() || !file.load_directory() || !file.load_mini_stream())
    return std::nullopt;
  return file;
}

bool CompoundFile::load_header() {
  if (bytes_.size() < kHeaderSize ||
      bytes_.substr(0, kCompoundFileSignature.size()) != kCompoundFileSignature)
    return false;
  const char* h = bytes_.data();
  major_version_ = load16(h + 0x1A);
  const std::uint16_t byte_order = load16(h + 0x1C);
  const std::uint16_t sector_shift = load16(h + 0x1E);
  const std::uint16_t mini_sector_shift = load16(h + 0x20);
  if (byte_order != 0xFFFE || mini_sector_shift != 6) return false;
  if (!(major_version_ == 3 && sector_shift == 9) && !(major_version_ == 4 && sector_shift == 12))
    return false;
  sector_size_ = 1u << sector_shift;
  mini_sector_size_ = 1u << mini_sector_shift;
  if (bytes_.size() < sector_size_) return false;
  const std::uint64_t sectors = (bytes_.size() - sector_size_) / sector_size_;
  sector_count_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(sectors, kMaxRegularSector));

  fat_sector_count_ = load32(h + 0x2C);
  first_directory_sector_ = load32(h + 0x30);
  mini_stream_cutoff_ = load32(h + 0x38);
  first_mini_fat_sector_ = load32(h + 0x3C);
  mini_fat_sector_count_ = load32(h + 0x40);
  first_difat_sector_ = load32(h + 0x44);
  difat_sector_count_ = load32(h + 0x48);
  return mini_stream_cutoff_ == 4096 && fat_sector_count_ <= sector_count_ &&
         difat_sector_count_ <= sector_count_;
}

const char* CompoundFile::sector_data(std::uint32_t sector) const {
  // Sector n starts after the header sector; load_header and the chain walks
  // keep n below sector_count_, so the whole sector lies inside the bytes.
  return bytes_.data() + (static_cast<std::size_t>(sector) + 1) * sector_size_;
}

bool CompoundFile::load_fat() {
  std::vector<std::uint32_t> fat_sectors;
  fat_sectors.reserve(fat_sector_count_);
  const char* header_difat = bytes_.data() + 0x4C;
  for (std::size_t i = 0; i < kHeaderDifatEntries && fat_sectors.size() < fat_sector_count_; ++i)
    fat_sectors.push_back(load32(header_difat + 4 * i));

  const std::uint32_t per_difat_sector = sector_size_ / 4 - 1;
  std::vector<bool> seen(sector_count_, false);
  std::uint32_t difat_sector = first_difat_sector_;
  for (std::uint32_t walked = 0; fat_sectors.size() < fat_sector_count_; ++walked) {
    if (walked >= difat_sector_count_ || difat_sector >= sector_count_ || seen[difat_sector])
      return false;
    seen[difat_sector] = true;
    const char* data = sector_data(difat_sector);
    for (std::uint32_t i = 0; i < per_difat_sector && fat_sectors.size() < fat_sector_count_; ++i)
      fat_sectors.push_back(load32(data + 4 * i));
    difat_sector = load32(data + 4 * per_difat_sector);
  }

  const std::uint32_t per_sector = sector_size_ / 4;
  fat_.reserve(static_cast<std::size_t>(fat_sector_count_) * per_sector);
  for (const std::uint32_t sector : fat_sectors) {
    if (sector >= sector_count_) return false;
    const char* data = sector_data(sector);
    for (std::uint32_t i = 0; i < per_sector; ++i) fat_.push_back(load32(data + 4 * i));
  }
  return true;
}

bool CompoundFile::load_directory() {
  const auto chain = walk_chain(fat_, first_directory_sector_, sector_count_, std::nullopt);
  if (!chain || chain->empty()) return false;
  const std::size_t per_sector = sector_size_ / kDirectoryEntrySize;
  entries_.reserve(chain->size() * per_sector);
  for (const std::uint32_t sector : *chain) {
    for (std::size_t i = 0; i < per_sector; ++i) {
      const char* e = sector_data(sector) + i * kDirectoryEntrySize;
      Entry entry;
      const std::uint16_t name_bytes = load16(e + 0x40);
      entry.type = static_cast<std::uint8_t>(e[0x42]);
      if (name_bytes >= 2 && name_bytes <= 64 && name_bytes % 2 == 0) {
        for (std::size_t c = 0; c + 1 < name_bytes / 2u; ++c)
          entry.name.push_back(static_cast<char16_t>(load16(e + 2 * c)));
      }
      entry.left = load32(e + 0x44);
      entry.right = load32(e + 0x48);
      entry.child = load32(e + 0x4C);
      entry.start_sector = load32(e + 0x74);
      entry.size = load64(e + 0x78);
      // Version 3 files hold only 32 bits of size; writers may leave
      // garbage in the upper half.
      if (major_version_ == 3) entry.size &= 0xFFFFFFFFu;
      entries_.push_back(std::move(entry));
    }
  }
  return entries_.front().type == kRoot;
}

bool CompoundFile::load_mini_stream() {
  const Entry& root_entry = entries_.front();
  if (root_entry.size == 0) return true;
  auto mini_stream = read_chain(root_entry.start_sector, root_entry.size);
  if (!mini_stream) return false;
  mini_stream_ = std::move(*mini_stream);

  if (mini_fat_sector_count_ == 0) return true;
  const auto chain = walk_chain(fat_, first_mini_fat_sector_, sector_count_, std::nullopt);
  if (!chain) return false;
  const std::uint32_t per_sector = sector_size_ / 4;
  mini_fat_.reserve(chain->size() * per_sector);
  for (const std::uint32_t sector : *chain) {
    const char* data = sector_data(sector);
    for (std::uint32_t i = 0; i < per_sector; ++i) mini_fat_.push_back(load32(data + 4 * i));
  }
  return true;
}

std::optional<std::string> CompoundFile::read_chain(std::uint32_t start, std::uint64_t size) const {
  return gather(fat_, start, sector_count_, sector_size_, size,
                [this](std::uint32_t sector) { return sector_data(sector); });
}

std::optional<std::string> CompoundFile::read_mini_chain(std::uint32_t start,
                                                         std::uint64_t size) const {
  const auto mini_sectors = static_cast<std::uint32_t>(
      std::min<std::uint64_t>(mini_stream_.size() / mini_sector_size_, kMaxRegularSector));
  return gather(mini_fat_, start, mini_sectors, mini_sector_size_, size, [this](std::uint32_t sector) {
    return mini_stream_.data() + static_cast<std::size_t>(sector) * mini_sector_size_;
  });
}

std::optional<std::uint32_t> CompoundFile::find_child(std::uint32_t storage,
                                                      std::string_view name) const {
  // The siblings form a tree ordered by name; a damaged file may break the
  // order, so every node is visited, each at most once.
  std::vector<bool> seen(entries_.size(), false);
  std::vector<std::uint32_t> pending{entries_[storage].child};
  while (!pending.empty()) {
    const std::uint32_t index = pending.back();
    pending.pop_back();
    if (index == kNoStream) continue;
    if (index >= entries_.size() || seen[index]) return std::nullopt;
    seen[index] = true;
    const Entry& entry = entries_[index];
    if (entry.type != kUnused && same_name(entry.name, name)) return index;
    pending.push_back(entry.left);
    pending.push_back(entry.right);
  }
  return std::nullopt;
}

std::optional<std::string> CompoundFile::read_stream(
    std::initializer_list<std::string_view> path) const {
  if (path.size() == 0) return std::nullopt;
  std::uint32_t current = 0;
  std::size_t depth = 0;
  for (const std::string_view name : path) {
    const auto found = find_child(current, name);
    if (!found) return std::nullopt;
    const bool last = ++depth == path.size();
    if (entries_[*found].type != (last ? kStream : kStorage)) return std::nullopt;
    current = *found;
  }
  const Entry& entry = entries_[current];
  if (entry.size < mini_stream_cutoff_) return read_mini_chain(entry.start_sector, entry.size);
  return read_chain(entry.start_sector, entry.size);
}

}  // namespace korvane::encryption

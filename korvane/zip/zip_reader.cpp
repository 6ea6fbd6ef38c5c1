#include "korvane/zip/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <new>
#include <stdexcept>

#include "korvane/zip/zip_format.h"

namespace korvane::zip {
namespace {

using namespace format;

// Where the central directory lies, as the end records declare it.
struct DirectoryLocation {
  uint64_t entries = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
  bool zip64 = false;
  size_t records_start = 0;  // the first end record (ZIP64 or plain) after the directory
};

struct EntryHeader {
  std::string name;
  uint16_t flags = 0;
  uint16_t method = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;
  uint64_t uncompressed_size = 0;
  uint64_t local_offset = 0;
};

// Deflate cannot expand data by more than this factor (plus a little), so no
// entry needs more room up front than its compressed size times it.
constexpr uint64_t kMaxDeflateRatio = 1032;

bool fits(std::string_view archive, uint64_t at, uint64_t length) {
  return at <= archive.size() && length <= archive.size() - at;
}

// The end-of-central-directory record: the last signature whose comment ends
// the file, else (bytes appended after the archive) the last whose comment
// fits. A comment may itself hold the signature; its record rarely ends the
// file exactly.
std::optional<size_t> find_end_record(std::string_view archive) {
  if (archive.size() < kEndSize) return std::nullopt;
  size_t last = archive.size() - kEndSize;
  size_t first = last > kMaxCommentSize ? last - kMaxCommentSize : 0;
  std::optional<size_t> fitting;
  for (size_t at = last + 1; at-- > first;) {
    if (get32(archive, at) != kEndSignature) continue;
    size_t record_and_comment = kEndSize + get16(archive, at + 20);
    if (record_and_comment == archive.size() - at) return at;
    if (record_and_comment < archive.size() - at && !fitting) fitting = at;
  }
  return fitting;
}

// The ZIP64 end record named by the locator just before the plain end record,
// or the record just before the locator where the named offset is wrong.
std::optional<size_t> find_zip64_end(std::string_view archive, size_t end_at) {
  if (end_at < kZip64LocatorSize) return std::nullopt;
  size_t locator = end_at - kZip64LocatorSize;
  if (get32(archive, locator) != kZip64LocatorSignature) return std::nullopt;
  uint64_t named = get64(archive, locator + 8);
  for (uint64_t at : {named, static_cast<uint64_t>(locator) - kZip64EndSize}) {
    if (at > locator || locator - at < kZip64EndSize) continue;
    if (get32(archive, static_cast<size_t>(at)) == kZip64EndSignature) {
      return static_cast<size_t>(at);
    }
  }
  return std::nullopt;
}

std::optional<DirectoryLocation> locate_directory(std::string_view archive) {
  std::optional<size_t> end_at = find_end_record(archive);
  if (!end_at) return std::nullopt;
  DirectoryLocation dir;
  dir.entries = get16(archive, *end_at + 10);
  dir.size = get32(archive, *end_at + 12);
  dir.offset = get32(archive, *end_at + 16);
  dir.records_start = *end_at;
  if (std::optional<size_t> zip64_at = find_zip64_end(archive, *end_at)) {
    dir.entries = get64(archive, *zip64_at + 32);
    dir.size = get64(archive, *zip64_at + 40);
    dir.offset = get64(archive, *zip64_at + 48);
    dir.zip64 = true;
    dir.records_start = *zip64_at;
  }
  return dir;
}

// Bytes in front of the archive proper (a self-extractor's stub, say) shift
// every offset; they show as a gap between the directory and the end records.
uint64_t find_base_offset(std::string_view archive, const DirectoryLocation& dir) {
  if (dir.entries == 0 || dir.offset > dir.records_start ||
      dir.size > dir.records_start - dir.offset) {
    return 0;
  }
  uint64_t declared_end = dir.offset + dir.size;
  uint64_t base = dir.records_start - declared_end;
  if (base == 0 || !fits(archive, dir.offset, 4)) return base;
  return get32(archive, static_cast<size_t>(dir.offset)) == kCentralHeaderSignature ? 0 : base;
}

// ZIP64 extra field: 64-bit values for each saturated field, in this order.
void apply_zip64_extra(std::string_view extra, uint32_t raw_uncompressed, uint32_t raw_compressed,
                       uint32_t raw_offset, EntryHeader& entry) {
  size_t at = 0;
  while (extra.size() - at >= 4) {
    uint16_t tag = get16(extra, at);
    size_t length = get16(extra, at + 2);
    at += 4;
    if (length > extra.size() - at) return;
    std::string_view body = extra.substr(at, length);
    at += length;
    if (tag != kZip64ExtraTag) continue;
    size_t field = 0;
    auto take = [&](uint32_t raw, uint64_t& value) {
      if (raw != kSaturated32 || body.size() - field < 8) return;
      value = get64(body, field);
      field += 8;
    };
    take(raw_uncompressed, entry.uncompressed_size);
    take(raw_compressed, entry.compressed_size);
    take(raw_offset, entry.local_offset);
    return;
  }
}

std::optional<EntryHeader> read_central_header(std::string_view archive, uint64_t at,
                                               uint64_t directory_end, uint64_t& next) {
  if (at > directory_end || directory_end - at < kCentralHeaderSize) return std::nullopt;
  size_t p = static_cast<size_t>(at);
  if (get32(archive, p) != kCentralHeaderSignature) return std::nullopt;
  size_t name_length = get16(archive, p + 28);
  size_t extra_length = get16(archive, p + 30);
  size_t comment_length = get16(archive, p + 32);
  uint64_t total = kCentralHeaderSize + name_length + extra_length + comment_length;
  if (directory_end - at < total) return std::nullopt;

  EntryHeader entry;
  entry.flags = get16(archive, p + 8);
  entry.method = get16(archive, p + 10);
  entry.crc = get32(archive, p + 16);
  uint32_t raw_compressed = get32(archive, p + 20);
  uint32_t raw_uncompressed = get32(archive, p + 24);
  uint32_t raw_offset = get32(archive, p + 42);
  entry.compressed_size = raw_compressed;
  entry.uncompressed_size = raw_uncompressed;
  entry.local_offset = raw_offset;
  entry.name.assign(archive.substr(p + kCentralHeaderSize, name_length));
  std::replace(entry.name.begin(), entry.name.end(), '\\', '/');
  apply_zip64_extra(archive.substr(p + kCentralHeaderSize + name_length, extra_length),
                    raw_uncompressed, raw_compressed, raw_offset, entry);
  next = at + total;
  return entry;
}

std::optional<std::vector<EntryHeader>> read_central_directory(std::string_view archive,
                                                               const DirectoryLocation& dir,
                                                               uint64_t base) {
  uint64_t start = dir.offset + base;
  if (dir.offset > archive.size() || !fits(archive, start, dir.size)) return std::nullopt;
  uint64_t directory_end = start + dir.size;
  std::vector<EntryHeader> entries;
  entries.reserve(static_cast<size_t>(std::min<uint64_t>(dir.entries, dir.size / kCentralHeaderSize)));
  uint64_t at = start;
  while (directory_end - at >= 4 &&
         get32(archive, static_cast<size_t>(at)) == kCentralHeaderSignature) {
    std::optional<EntryHeader> entry = read_central_header(archive, at, directory_end, at);
    if (!entry) return std::nullopt;
    entries.push_back(std::move(*entry));
  }
  // Writers that know no ZIP64 let a count above 65,535 wrap around.
  uint64_t count = entries.size();
  bool count_matches = dir.zip64 ? count == dir.entries : (count & 0xFFFF) == dir.entries;
  if (!count_matches) return std::nullopt;
  return entries;
}

bool declared_total_within_limit(const std::vector<EntryHeader>& entries) {
  uint64_t total = 0;
  for (const EntryHeader& entry : entries) {
    if (entry.uncompressed_size > kMaxDeclaredUncompressedTotal - total) return false;
    total += entry.uncompressed_size;
  }
  return true;
}

// Where an entry lies in the archive: its local header and the compressed
// bytes after it.
struct EntryData {
  uint64_t local_at = 0;
  std::string_view compressed;
};

std::optional<EntryData> locate_data(std::string_view archive, uint64_t base, const EntryHeader& entry,
                                     std::string& error) {
  uint64_t at = entry.local_offset + base;
  if (entry.local_offset > archive.size() || !fits(archive, at, kLocalHeaderSize) ||
      get32(archive, static_cast<size_t>(at)) != kLocalHeaderSignature) {
    error = "damaged local header of " + entry.name;
    return std::nullopt;
  }
  size_t p = static_cast<size_t>(at);
  uint64_t data_at = at + kLocalHeaderSize + get16(archive, p + 26) + get16(archive, p + 28);
  if (!fits(archive, data_at, entry.compressed_size)) {
    error = "entry data out of bounds: " + entry.name;
    return std::nullopt;
  }
  return EntryData{at, archive.substr(static_cast<size_t>(data_at), static_cast<size_t>(entry.compressed_size))};
}

// Each entry's header and data must be its own: entries that share bytes
// (several central headers naming one local entry, or data running into the
// next entry) would let a small archive stand for many copies of a part.
bool entries_overlap(std::string_view archive, std::vector<EntryData> located) {
  std::sort(located.begin(), located.end(),
            [](const EntryData& a, const EntryData& b) { return a.local_at < b.local_at; });
  for (size_t i = 1; i < located.size(); ++i) {
    const EntryData& before = located[i - 1];
    const uint64_t before_end =
        static_cast<uint64_t>(before.compressed.data() - archive.data()) + before.compressed.size();
    if (located[i].local_at < before_end) return true;
  }
  return false;
}

class Inflater {
 public:
  Inflater() { ready_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  ~Inflater() {
    if (ready_) inflateEnd(&stream_);
  }
  Inflater(const Inflater&) = delete;
  Inflater& operator=(const Inflater&) = delete;
  bool ready() const { return ready_; }
  z_stream& stream() { return stream_; }

 private:
  z_stream stream_{};
  bool ready_ = false;
};

uint32_t crc_of(uint32_t crc, std::string_view data) {
  while (!data.empty()) {
    size_t n = std::min<size_t>(data.size(), size_t{1} << 30);
    crc = static_cast<uint32_t>(crc32(crc, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(n)));
    data.remove_prefix(n);
  }
  return crc;
}

// Room for the whole part up front where the declaration is plausible; a
// declaration that cannot be met in memory leaves the part to grow as its
// data really comes.
void reserve_for(std::string& out, uint64_t declared, size_t compressed_size) {
  uint64_t plausible = std::min(declared, uint64_t{compressed_size} * kMaxDeflateRatio + 64);
  try {
    out.reserve(static_cast<size_t>(plausible));
  } catch (const std::bad_alloc&) {
  } catch (const std::length_error&) {
  }
}

enum class Inflated { kWhole, kDamaged, kCannotStart };

// Inflates a raw deflate stream that must end after exactly `size` bytes;
// output beyond them is never kept.
Inflated inflate_exactly(std::string_view compressed, uint64_t size, std::string& out) {
  Inflater inflater;
  if (!inflater.ready()) return Inflated::kCannotStart;
  reserve_for(out, size, compressed.size());
  z_stream& stream = inflater.stream();
  constexpr size_t kChunk = size_t{1} << 30;  // avail_in is 32-bit
  char buffer[64 * 1024];
  size_t consumed = 0;
  for (;;) {
    size_t in_now = std::min(compressed.size() - consumed, kChunk);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data() + consumed));
    stream.avail_in = static_cast<uInt>(in_now);
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    int status = inflate(&stream, Z_NO_FLUSH);
    size_t used = in_now - stream.avail_in;
    size_t made = sizeof buffer - stream.avail_out;
    consumed += used;
    if (made > size - out.size()) return Inflated::kDamaged;  // more than declared
    out.append(buffer, made);
    if (status == Z_STREAM_END) return out.size() == size ? Inflated::kWhole : Inflated::kDamaged;
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    if (status != Z_OK || (used == 0 && made == 0)) return Inflated::kDamaged;  // broken or cut short
  }
}

// The entry's data, checked against its declared size and checksum.
bool extract(std::string_view compressed, const EntryHeader& entry, std::string& out,
             std::string& error) {
  if (entry.uncompressed_size > std::numeric_limits<size_t>::max() / 2) {
    error = "entry too large for memory: " + entry.name;
    return false;
  }
  if (entry.method == kMethodStored) {
    if (compressed.size() != entry.uncompressed_size) {
      error = "damaged data of " + entry.name;
      return false;
    }
    out.assign(compressed);
  } else {
    switch (inflate_exactly(compressed, entry.uncompressed_size, out)) {
      case Inflated::kWhole:
        break;
      case Inflated::kDamaged:
        error = "damaged data of " + entry.name;
        return false;
      case Inflated::kCannotStart:
        error = "cannot start decompression of " + entry.name;
        return false;
    }
  }
  if (crc_of(0, out) != entry.crc) {
    error = "damaged data of " + entry.name;
    return false;
  }
  return true;
}

bool can_decompress(const EntryHeader& entry, std::string& error) {
  if (entry.flags & kFlagEncrypted) {
    error = "encrypted entry: " + entry.name;
    return false;
  }
  if (entry.method != kMethodStored && entry.method != kMethodDeflated) {
    error = "unsupported compression method " + std::to_string(entry.method) + ": " + entry.name;
    return false;
  }
  return true;
}

bool is_directory(const EntryHeader& entry) {
  return !entry.name.empty() && entry.name.back() == '/';
}

std::optional<std::vector<ZipPart>> read_entries(std::string_view archive, std::string& error) {
  std::optional<DirectoryLocation> dir = locate_directory(archive);
  if (!dir) {
    error = "not a zip archive";
    return std::nullopt;
  }
  uint64_t base = find_base_offset(archive, *dir);
  std::optional<std::vector<EntryHeader>> entries = read_central_directory(archive, *dir, base);
  if (!entries) {
    error = "damaged central directory";
    return std::nullopt;
  }
  if (!declared_total_within_limit(*entries)) {
    error = "declared uncompressed size exceeds the limit";
    return std::nullopt;
  }
  std::vector<const EntryHeader*> files;
  std::vector<EntryData> located;
  for (const EntryHeader& entry : *entries) {
    if (is_directory(entry)) continue;
    if (!can_decompress(entry, error)) return std::nullopt;
    std::optional<EntryData> data = locate_data(archive, base, entry, error);
    if (!data) return std::nullopt;
    files.push_back(&entry);
    located.push_back(*data);
  }
  if (entries_overlap(archive, located)) {
    error = "entries share their data";
    return std::nullopt;
  }
  std::vector<ZipPart> parts;
  parts.reserve(files.size());
  for (size_t i = 0; i < files.size(); ++i) {
    ZipPart part{files[i]->name, {}};
    if (!extract(located[i].compressed, *files[i], part.data, error)) return std::nullopt;
    parts.push_back(std::move(part));
  }
  return parts;
}

}  // namespace

std::optional<std::vector<ZipPart>> read_zip(std::string_view archive, std::string& error) {
  try {
    return read_entries(archive, error);
  } catch (const std::bad_alloc&) {
    error = "archive too large for memory";
  } catch (const std::length_error&) {
    error = "archive too large for memory";
  }
  return std::nullopt;
}

}  // namespace korvane::zip

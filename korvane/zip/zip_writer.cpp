#include "korvane/zip/zip_writer.h"

#include <zlib.h>

#include <algorithm>
#include <new>

#include "korvane/zip/zip_format.h"

namespace korvane::zip {

using namespace format;

namespace {

constexpr uint16_t kVersionDeflate = 20;
constexpr uint16_t kVersionZip64 = 45;
// Every entry bears 1980-01-01 00:00, the first moment the format can express,
// so that equal content gives equal archives.
constexpr uint16_t kDosTime = 0;
constexpr uint16_t kDosDate = (0 << 9) | (1 << 5) | 1;
constexpr size_t kCompressedPiece = size_t{1} << 20;

bool is_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

}  // namespace

ZipWriter::ZipWriter(ByteSink& sink, ZipLimits limits, DeflateSettings deflate)
    : sink_(sink), limits_(limits), deflate_settings_(deflate) {}
ZipWriter::~ZipWriter() = default;

// Gathers the compressed blocks into pieces of about a megabyte, so that
// holding an entry costs its compressed size and no copy grows with it.
bool ZipWriter::CompressedParts::take(std::string_view compressed) {
  if (pieces_.empty() || pieces_.back().size() + compressed.size() > pieces_.back().capacity()) {
    pieces_.emplace_back();
    pieces_.back().reserve(std::max(kCompressedPiece, compressed.size()));
  }
  pieces_.back().append(compressed);
  size_ += compressed.size();
  return true;
}

void ZipWriter::CompressedParts::clear() {
  pieces_.clear();
  size_ = 0;
}

bool ZipWriter::emit(std::string_view bytes) {
  if (!sink_.write(bytes)) {
    failed_ = true;
    return false;
  }
  offset_ += bytes.size();
  return true;
}

bool ZipWriter::begin_entry(std::string_view name) {
  if (failed_ || finished_ || in_entry_ || name.size() > 0xFFFF) return false;
  try {
    if (!deflater_) deflater_ = std::make_unique<BlockDeflater>(deflate_settings_);
    current_ = Entry{};
    current_.name.assign(name);
    compressed_.clear();
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return false;
  }
  if (!deflater_->begin(compressed_)) {
    failed_ = true;
    return false;
  }
  in_entry_ = true;
  return true;
}

bool ZipWriter::write(std::string_view data) {
  if (failed_ || !in_entry_) return false;
  try {
    if (!deflater_->write(data)) failed_ = true;
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
  return !failed_;
}

bool ZipWriter::end_entry() {
  if (failed_ || !in_entry_) return false;
  in_entry_ = false;
  try {
    if (!deflater_->finish()) {
      failed_ = true;
      return false;
    }
    current_.crc = deflater_->crc();
    current_.uncompressed_size = deflater_->size();
    current_.compressed_size = compressed_.size();
    current_.local_offset = offset_;
    if (!emit(local_header(current_))) return false;
    for (const std::string& piece : compressed_.pieces()) {
      if (!emit(piece)) return false;
    }
    compressed_.clear();
    entries_.push_back(std::move(current_));
  } catch (const std::bad_alloc&) {
    failed_ = true;
  }
  return !failed_;
}

bool ZipWriter::add_entry(std::string_view name, std::string_view data) {
  return begin_entry(name) && write(data) && end_entry();
}

bool ZipWriter::needs_zip64(const Entry& entry) const {
  return entry.uncompressed_size > limits_.max_32bit_value ||
         entry.compressed_size > limits_.max_32bit_value ||
         entry.local_offset > limits_.max_32bit_value;
}

std::string ZipWriter::local_header(const Entry& entry) const {
  // An entry that is ZIP64 only by its offset still gets the sizes in a ZIP64
  // extra here: Info-ZIP's unzip misreads a UTF-8 local name otherwise.
  bool zip64_sizes = needs_zip64(entry);
  std::string out;
  put32(out, kLocalHeaderSignature);
  put16(out, zip64_sizes ? kVersionZip64 : kVersionDeflate);
  put16(out, is_ascii(entry.name) ? 0 : kFlagUtf8Name);
  put16(out, kMethodDeflated);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, entry.crc);
  put32(out, zip64_sizes ? kSaturated32 : static_cast<uint32_t>(entry.compressed_size));
  put32(out, zip64_sizes ? kSaturated32 : static_cast<uint32_t>(entry.uncompressed_size));
  put16(out, static_cast<uint16_t>(entry.name.size()));
  put16(out, zip64_sizes ? 20 : 0);
  out += entry.name;
  if (zip64_sizes) {
    put16(out, kZip64ExtraTag);
    put16(out, 16);
    put64(out, entry.uncompressed_size);
    put64(out, entry.compressed_size);
  }
  return out;
}

std::string ZipWriter::central_header(const Entry& entry) const {
  // The ZIP64 extra holds, in this order, each value too large for its field.
  std::string extra;
  auto field32 = [&](uint64_t value) -> uint32_t {
    if (value <= limits_.max_32bit_value) return static_cast<uint32_t>(value);
    put64(extra, value);
    return kSaturated32;
  };
  uint32_t uncompressed = field32(entry.uncompressed_size);
  uint32_t compressed = field32(entry.compressed_size);
  uint32_t offset = field32(entry.local_offset);
  if (!extra.empty()) {
    std::string tagged;
    put16(tagged, kZip64ExtraTag);
    put16(tagged, static_cast<uint16_t>(extra.size()));
    extra = tagged + extra;
  }
  uint16_t version = needs_zip64(entry) ? kVersionZip64 : kVersionDeflate;
  std::string out;
  put32(out, kCentralHeaderSignature);
  put16(out, version);  // made by: MS-DOS attributes
  put16(out, version);
  put16(out, is_ascii(entry.name) ? 0 : kFlagUtf8Name);
  put16(out, kMethodDeflated);
  put16(out, kDosTime);
  put16(out, kDosDate);
  put32(out, entry.crc);
  put32(out, compressed);
  put32(out, uncompressed);
  put16(out, static_cast<uint16_t>(entry.name.size()));
  put16(out, static_cast<uint16_t>(extra.size()));
  put16(out, 0);  // comment
  put16(out, 0);  // disk
  put16(out, 0);  // internal attributes
  put32(out, 0);  // external attributes
  put32(out, offset);
  out += entry.name;
  out += extra;
  return out;
}

std::string ZipWriter::end_records(uint64_t directory_offset, uint64_t directory_size) const {
  uint64_t count = entries_.size();
  bool zip64 = count > limits_.max_entry_count || directory_offset > limits_.max_32bit_value ||
               directory_size > limits_.max_32bit_value;
  std::string out;
  if (zip64) {
    uint64_t record_offset = offset_;
    put32(out, kZip64EndSignature);
    put64(out, kZip64EndSize - 12);  // size of the rest of the record
    put16(out, kVersionZip64);
    put16(out, kVersionZip64);
    put32(out, 0);  // this disk
    put32(out, 0);  // disk of the directory
    put64(out, count);
    put64(out, count);
    put64(out, directory_size);
    put64(out, directory_offset);
    put32(out, kZip64LocatorSignature);
    put32(out, 0);  // disk of the ZIP64 end record
    put64(out, record_offset);
    put32(out, 1);  // disks in all
  }
  put32(out, kEndSignature);
  put16(out, 0);
  put16(out, 0);
  uint16_t count16 = zip64 ? kSaturated16 : static_cast<uint16_t>(count);
  put16(out, count16);
  put16(out, count16);
  put32(out, zip64 ? kSaturated32 : static_cast<uint32_t>(directory_size));
  put32(out, zip64 ? kSaturated32 : static_cast<uint32_t>(directory_offset));
  put16(out, 0);  // comment
  return out;
}

bool ZipWriter::finish() {
  if (failed_ || finished_ || in_entry_) return false;
  finished_ = true;
  try {
    uint64_t directory_offset = offset_;
    for (const Entry& entry : entries_) {
      if (!emit(central_header(entry))) return false;
    }
    return emit(end_records(directory_offset, offset_ - directory_offset));
  } catch (const std::bad_alloc&) {
    failed_ = true;
    return false;
  }
}

}  // namespace korvane::zip

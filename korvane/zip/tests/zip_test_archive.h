// Archives assembled byte by byte for the reader's tests, so that every header
// field, including wrong ones, can be set at will; and the plain deflate and
// CRC-32 that the archive tests and tools check against.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvane/zip/zip_format.h"

namespace korvane::zip::testing {

// One raw deflate stream of the whole of `data`.
inline std::string deflate_raw(std::string_view data, int level = Z_BEST_COMPRESSION) {
  z_stream stream{};
  // Negative window bits give raw deflate, with no zlib header or trailer, which is the form the
  // reader inflates and a ZIP entry holds.
  deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  // The bound is asked for after deflateInit2 because it depends on the stream's settings. It
  // covers the worst case, so one deflate call with Z_FINISH can take all the input without a loop
  // to grow the output.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  // The buffer was sized for the worst case; total_out is the length really produced.
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

inline uint32_t crc_of(std::string_view data) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Nothing ties the fields to each other: build_archive writes the CRC and sizes as given and never
// measures the payload. A test makes a damaged entry by changing a field after stored() or
// deflated() has filled it in.
struct TestEntry {
  std::string name;
  std::string payload;  // the bytes after the local header, as they are to be stored
  uint16_t method = format::kMethodDeflated;
  uint16_t flags = 0;
  uint32_t crc = 0;
  uint64_t compressed_size = 0;    // declared in the central directory
  uint64_t uncompressed_size = 0;  // declared in the central directory
  // Affects the central header only; the local header still gets the plain 32-bit sizes.
  bool zip64_extra = false;        // sizes and offset saturated, given in a ZIP64 extra
  bool data_descriptor = false;    // local sizes zero, a descriptor after the payload
};

inline TestEntry stored(std::string name, std::string_view data) {
  // Values go by position, so they must keep the order of TestEntry's fields; the two trailing
  // bools stay false.
  return {std::move(name), std::string(data), format::kMethodStored, 0, crc_of(data),
          data.size(), data.size()};
}

inline TestEntry deflated(std::string name, std::string_view data) {
  std::string payload = deflate_raw(data);
  // Taken before the payload is moved from, since the braces below are evaluated left to right and
  // the string's size could no longer be relied on there.
  uint64_t compressed = payload.size();
  return {std::move(name), std::move(payload), format::kMethodDeflated, 0, crc_of(data),
          compressed, data.size()};
}

// Positions count from the start of `bytes`, prefix included, so a test can patch a field in
// place. The offsets written inside the archive leave the prefix out.
struct BuiltArchive {
  std::string bytes;
  std::vector<size_t> local_at;
  size_t central_at = 0;
  size_t end_at = 0;
};

struct ArchiveOptions {
  bool zip64_end = false;  // ZIP64 end record and locator, plain record saturated
  std::string comment;
  std::string prefix;  // bytes before the archive proper
};

inline ArchiveOptions zip64_end_records() {
  ArchiveOptions options;
  options.zip64_end = true;
  return options;
}
inline ArchiveOptions commented(std::string comment) {
  ArchiveOptions options;
  options.comment = std::move(comment);
  return options;
}
inline ArchiveOptions prefixed(std::string prefix) {
  ArchiveOptions options;
  options.prefix = std::move(prefix);
  return options;
}

// Writes the prefix, each local header with its payload, the central directory, the optional ZIP64
// records and the plain end record. Written offsets are those of an archive without the prefix:
// with a 10-byte prefix the first entry has local_at 10 but a written offset of 0, and the reader
// has to find the shift of 10 itself.
inline BuiltArchive build_archive(const std::vector<TestEntry>& entries,
                                  const ArchiveOptions& options = {}) {
  using namespace format;
  BuiltArchive out;
  std::string& b = out.bytes;
  b = options.prefix;
  for (const TestEntry& e : entries) {
    out.local_at.push_back(b.size());
    uint16_t flags = e.flags | (e.data_descriptor ? kFlagDataDescriptor : 0);
    put32(b, kLocalHeaderSignature);
    put16(b, 45);
    put16(b, flags);
    put16(b, e.method);
    put32(b, 0);  // time and date
    put32(b, e.data_descriptor ? 0 : e.crc);
    put32(b, e.data_descriptor ? 0 : static_cast<uint32_t>(e.compressed_size));
    put32(b, e.data_descriptor ? 0 : static_cast<uint32_t>(e.uncompressed_size));
    put16(b, static_cast<uint16_t>(e.name.size()));
    // No local extra field, so the payload starts right after the name.
    put16(b, 0);
    b += e.name;
    b += e.payload;
    if (e.data_descriptor) {
      put32(b, kDataDescriptorSignature);
      put32(b, e.crc);
      put32(b, static_cast<uint32_t>(e.compressed_size));
      put32(b, static_cast<uint32_t>(e.uncompressed_size));
    }
  }
  out.central_at = b.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    const TestEntry& e = entries[i];
    uint64_t local = out.local_at[i] - options.prefix.size();
    std::string extra;
    // The 24 bytes are three 8-byte values. Uncompressed size comes first here, though the header
    // below has the compressed size first. The reader takes a value only for a saturated field, so
    // all three fields are saturated together.
    if (e.zip64_extra) {
      put16(extra, kZip64ExtraTag);
      put16(extra, 24);
      put64(extra, e.uncompressed_size);
      put64(extra, e.compressed_size);
      put64(extra, local);
    }
    put32(b, kCentralHeaderSignature);
    put16(b, 45);
    put16(b, 45);
    put16(b, e.flags | (e.data_descriptor ? kFlagDataDescriptor : 0));
    put16(b, e.method);
    put32(b, 0);
    put32(b, e.crc);
    put32(b, e.zip64_extra ? kSaturated32 : static_cast<uint32_t>(e.compressed_size));
    put32(b, e.zip64_extra ? kSaturated32 : static_cast<uint32_t>(e.uncompressed_size));
    put16(b, static_cast<uint16_t>(e.name.size()));
    put16(b, static_cast<uint16_t>(extra.size()));
    // This first zero is the comment length; the reader adds it to find the next header, and no
    // comment is written.
    put16(b, 0);
    put16(b, 0);
    put16(b, 0);
    put32(b, 0);
    put32(b, e.zip64_extra ? kSaturated32 : static_cast<uint32_t>(local));
    b += e.name;
    b += extra;
  }
  // Must be measured before any end record is appended.
  uint64_t central_size = b.size() - out.central_at;
  uint64_t central_offset = out.central_at - options.prefix.size();
  if (options.zip64_end) {
    uint64_t record_at = b.size() - options.prefix.size();
    put32(b, kZip64EndSignature);
    // The record's size without its signature and this field: 56 - 4 - 8 = 44.
    put64(b, 44);
    put16(b, 45);
    put16(b, 45);
    put32(b, 0);
    put32(b, 0);
    put64(b, entries.size());
    put64(b, entries.size());
    put64(b, central_size);
    put64(b, central_offset);
    put32(b, kZip64LocatorSignature);
    put32(b, 0);
    // With a prefix this offset is too low by the prefix's length. The reader then tries the 56
    // bytes just before the locator, so the two records must stay adjacent.
    put64(b, record_at);
    put32(b, 1);
  }
  out.end_at = b.size();
  put32(b, kEndSignature);
  put32(b, 0);
  // Without ZIP64 records the count keeps its low 16 bits, so 65,541 entries are written as 5, a
  // wrap the reader accepts.
  uint16_t count = options.zip64_end ? kSaturated16 : static_cast<uint16_t>(entries.size());
  put16(b, count);
  put16(b, count);
  put32(b, options.zip64_end ? kSaturated32 : static_cast<uint32_t>(central_size));
  put32(b, options.zip64_end ? kSaturated32 : static_cast<uint32_t>(central_offset));
  put16(b, static_cast<uint16_t>(options.comment.size()));
  b += options.comment;
  return out;
}

}  // namespace korvane::zip::testing

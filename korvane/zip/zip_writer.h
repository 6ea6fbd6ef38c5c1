// Writing a ZIP archive, entry by entry, to a sink of bytes: the container
// side of saving a workbook package.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/zip/block_deflater.h"

namespace korvane::zip {

// Where the archive's bytes go, in order.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // False when the bytes could not be taken; the writer stops then.
  virtual bool write(std::string_view data) = 0;
};

// Above these values the ZIP64 records are used. Only tests lower them, to
// reach the ZIP64 forms without writing gigabytes.
struct ZipLimits {
  uint64_t max_32bit_value = 0xFFFFFFFE;  // sizes and offsets
  uint64_t max_entry_count = 0xFFFE;
};

// Writes an archive whose every entry is deflated, an entry longer than a
// block on worker threads (block_deflater.h), which live as long as the
// writer. An entry's data may come in any number of pieces; only its
// compressed form is held until the entry ends, when its local header (with
// the exact sizes and checksum) and the data go to the sink. finish() writes
// the central directory and the end records.
//
// Every call returns false once the sink has refused bytes (or memory ran out,
// or the calls came out of order); nothing more is written then.
class ZipWriter {
 public:
  explicit ZipWriter(ByteSink& sink, ZipLimits limits = {}, DeflateSettings deflate = {});
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  bool begin_entry(std::string_view name);
  bool write(std::string_view data);  // a piece of the current entry's uncompressed data
  bool end_entry();
  bool add_entry(std::string_view name, std::string_view data);  // begin + write + end
  bool finish();

 private:
  struct Entry {
    std::string name;
    uint32_t crc = 0;
    uint64_t compressed_size = 0;
    uint64_t uncompressed_size = 0;
    uint64_t local_offset = 0;
  };
  // The current entry's compressed data, in pieces of a bounded size.
  class CompressedParts : public CompressedSink {
   public:
    bool take(std::string_view compressed) override;
    void clear();
    uint64_t size() const { return size_; }
    const std::vector<std::string>& pieces() const { return pieces_; }

   private:
    std::vector<std::string> pieces_;
    uint64_t size_ = 0;
  };

  bool emit(std::string_view bytes);
  bool needs_zip64(const Entry& entry) const;
  std::string local_header(const Entry& entry) const;
  std::string central_header(const Entry& entry) const;
  std::string end_records(uint64_t directory_offset, uint64_t directory_size) const;

  ByteSink& sink_;
  ZipLimits limits_;
  DeflateSettings deflate_settings_;
  std::unique_ptr<BlockDeflater> deflater_;
  std::vector<Entry> entries_;
  Entry current_;
  CompressedParts compressed_;
  uint64_t offset_ = 0;     // bytes given to the sink
  bool in_entry_ = false;
  bool finished_ = false;
  bool failed_ = false;
};

}  // namespace korvane::zip

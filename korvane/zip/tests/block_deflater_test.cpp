/*
 * Runs generated data through BlockDeflater and inflates the output with zlib, which shows whether
 * the joined blocks form one raw deflate stream. deflate_in_blocks() makes the calls in the order
 * the deflater needs, begin, write, finish, while a StringOut gathers the bytes. The result is
 * held against the input, its checksum and the output of other thread counts. The last two tests
 * cover failure: a sink that refuses, and calls out of order.
 */
#include "korvane/zip/block_deflater.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

#include "korvane/zip/tests/zip_test_archive.h"

namespace korvane::zip {
namespace {

using testing::crc_of;
using testing::deflate_raw;

// Small, so that modest inputs go round the ring of blocks: with 3 threads it has 3 + 4 places,
// and 40 * 4096 + 5 bytes make 41 blocks.
constexpr size_t kBlock = 4096;

class StringOut : public CompressedSink {
 public:
  // Refuses once more than `limit` pieces were given.
  explicit StringOut(size_t limit = SIZE_MAX) : limit_(limit) {}
  bool take(std::string_view compressed) override {
    // Compared before counting: a limit of 0 refuses the first piece, a limit of 3 the fourth.
    if (pieces_ == limit_) return false;
    ++pieces_;
    bytes.append(compressed);
    return true;
  }
  std::string bytes;

 private:
  size_t limit_;
  size_t pieces_ = 0;
};

// Inflates a raw deflate stream that must end exactly at the end of `raw`.
std::optional<std::string> inflate_raw(const std::string& raw) {
  z_stream z{};
  if (inflateInit2(&z, -MAX_WBITS) != Z_OK) return std::nullopt;
  std::string out;
  char buffer[16384];
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(raw.data()));
  z.avail_in = static_cast<uInt>(raw.size());
  int status;
  // On input that stops early, inflate returns Z_BUF_ERROR once it can go no further, so the loop
  // ends there too.
  do {
    z.next_out = reinterpret_cast<Bytef*>(buffer);
    z.avail_out = sizeof buffer;
    status = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  } while (status == Z_OK);
  // A final block in the middle of the stream would also give Z_STREAM_END, but with input left
  // over.
  const bool whole = status == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  if (!whole) return std::nullopt;
  return out;
}

std::string sheet_markup(size_t size) {
  std::string text;
  for (int r = 1; text.size() < size; ++r) {
    text += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) + "\" t=\"s\"><v>" +
            std::to_string(r * 7919 % 100003) + "</v></c></row>";
  }
  text.resize(size);
  return text;
}

std::string noise(size_t size) {
  // Seeded by the size, so that equal sizes give equal bytes in each run.
  std::mt19937 random(size);
  std::string text(size, '\0');
  for (char& c : text) c = static_cast<char>(random());
  return text;
}

struct Compressed {
  std::string bytes;
  uint32_t crc;
  uint64_t size;
};

// Deflates `data` given in pieces of `piece` bytes.
Compressed deflate_in_blocks(BlockDeflater& deflater, std::string_view data, size_t piece) {
  StringOut out;
  EXPECT_TRUE(deflater.begin(out));
  for (size_t at = 0; at < data.size(); at += piece) {
    EXPECT_TRUE(deflater.write(data.substr(at, piece)));
  }
  EXPECT_TRUE(deflater.finish());
  return {out.bytes, deflater.crc(), deflater.size()};
}

TEST(BlockDeflater, StreamsOfEverySizeInflateWholeAndAlikeOnAnyNumberOfThreads) {
  const std::vector<size_t> sizes = {0, 1, kBlock - 1, kBlock, kBlock + 1, 3 * kBlock + 17, 40 * kBlock + 5};
  for (size_t size : sizes) {
    for (const std::string& data : {sheet_markup(size), noise(size), std::string(size, 'z')}) {
      std::string reference;
      for (unsigned threads : {0u, 1u, 3u}) {
        BlockDeflater deflater({.level = 6, .block_size = kBlock, .threads = threads});
        // The first choice gives all data in one write. With 1000, pieces straddle block borders:
        // the fifth covers bytes 4000 to 4999 and is split at 4096.
        for (size_t piece : {data.size() + 1, size_t{1000}}) {
          const Compressed c = deflate_in_blocks(deflater, data, piece);
          EXPECT_EQ(inflate_raw(c.bytes), data) << size << " bytes, threads " << threads;
          EXPECT_EQ(c.crc, crc_of(data)) << size;
          EXPECT_EQ(c.size, data.size());
          if (reference.empty()) reference = c.bytes;
          EXPECT_EQ(c.bytes, reference) << "output depends on threads or pieces, size " << size;
        }
      }
    }
  }
}

TEST(BlockDeflater, OneDeflaterServesStreamAfterStream) {
  BlockDeflater deflater({.level = 6, .block_size = kBlock, .threads = 2});
  // The first stream moves the ring on by 30 blocks; those of 10 and 0 bytes are deflated without
  // moving it. The last one starts at block 30 and must not take block 29 as its dictionary, or it
  // would not inflate on its own.
  for (size_t size : {30 * kBlock, size_t{10}, size_t{0}, 7 * kBlock + 3}) {
    const std::string data = sheet_markup(size);
    const Compressed c = deflate_in_blocks(deflater, data, 777);
    EXPECT_EQ(inflate_raw(c.bytes), data) << size;
    EXPECT_EQ(c.crc, crc_of(data)) << size;
  }
}

TEST(BlockDeflater, BlocksCompressAboutAsWellAsOneStream) {
  const std::string data = sheet_markup(size_t{2} << 20);
  BlockDeflater deflater({.level = 6, .block_size = size_t{128} * 1024, .threads = 2});
  const Compressed c = deflate_in_blocks(deflater, data, 65536);
  EXPECT_LT(c.bytes.size(), deflate_raw(data, 6).size() * 101 / 100);
}

TEST(BlockDeflater, RefusedOutputFailsTheStreamAndEveryLaterCall) {
  const std::string data = sheet_markup(20 * kBlock);
  for (unsigned threads : {0u, 2u}) {
    for (size_t limit : {size_t{0}, size_t{3}}) {
      BlockDeflater deflater({.level = 6, .block_size = kBlock, .threads = threads});
      StringOut out(limit);
      ASSERT_TRUE(deflater.begin(out));
      bool ok = true;
      // The refusal may show up late: with 2 threads the ring has 6 places, so the first output is
      // collected when the fifth block has been submitted. Hence the result is checked after the
      // loop and not at a certain write.
      for (size_t at = 0; ok && at < data.size(); at += 1000) ok = deflater.write(std::string_view(data).substr(at, 1000));
      ok = ok && deflater.finish();
      EXPECT_FALSE(ok) << "threads " << threads << ", limit " << limit;
      // This sink takes everything, so a refusal can only come from the failure that the deflater
      // remembers.
      StringOut other;
      EXPECT_FALSE(deflater.begin(other));
      EXPECT_FALSE(deflater.write("x"));
      EXPECT_FALSE(deflater.finish());
    }
  }
}

TEST(BlockDeflater, CallsOutOfOrderAreRefused) {
  BlockDeflater deflater({.level = 6, .block_size = kBlock, .threads = 0});
  EXPECT_FALSE(deflater.write("no stream"));
  // A refused call marks its deflater as failed for good, so each wrong order needs a fresh one.
  BlockDeflater other({.level = 6, .block_size = kBlock, .threads = 0});
  EXPECT_FALSE(other.finish());
  BlockDeflater third({.level = 6, .block_size = kBlock, .threads = 0});
  StringOut out;
  ASSERT_TRUE(third.begin(out));
  EXPECT_FALSE(third.begin(out));
}

}  // namespace
}  // namespace korvane::zip

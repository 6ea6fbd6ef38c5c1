/*
 * Drives ZipWriter into an in-memory sink and checks the result in two ways: by reading the
 * archive back through read_zip, and by looking at single header fields at their fixed offsets.
 * The first shows that names and data survive; the second shows choices that a round trip hides,
 * such as the method, the name flag and where ZIP64 fields appear. Lowered limits bring out the
 * ZIP64 paths without gigabytes of data. The last tests cover a sink that refuses and calls made
 * in the wrong order.
 */
#include "korvane/zip/zip_writer.h"

#include <gtest/gtest.h>

#include <utility>

#include "korvane/zip/zip_format.h"
#include "korvane/zip/zip_reader.h"

namespace korvane::zip {
namespace {

using format::get16;
using format::get32;
using Parts = std::vector<std::pair<std::string, std::string>>;

// Keeps what the writer sends in memory. A write is taken whole or not at all, and a refusal is
// not remembered: a later, smaller write may still fit. A writer that went on after a refusal
// would therefore show up in `calls`.
class StringSink : public ByteSink {
 public:
  // Refuses every write once `capacity` bytes would be exceeded.
  explicit StringSink(size_t capacity = SIZE_MAX) : capacity_(capacity) {}
  bool write(std::string_view data) override {
    // Counted before the capacity check, so refused writes count too.
    ++calls;
    // Subtracting avoids the overflow that adding the sizes could cause near SIZE_MAX; accepted
    // writes never take `bytes` past the capacity, so the difference cannot wrap.
    if (data.size() > capacity_ - bytes.size()) return false;
    bytes.append(data);
    return true;
  }
  std::string bytes;
  int calls = 0;

 private:
  size_t capacity_;
};

// Repetitive markup with changing numbers, so it compresses well but not to almost nothing. The
// value is r * 31 % 977: 31 for row 1, 15 for row 32.
std::string sheet_rows(int rows) {
  std::string text = "<sheetData>";
  for (int r = 1; r <= rows; ++r) {
    text += "<row r=\"" + std::to_string(r) + "\"><c r=\"A" + std::to_string(r) +
            "\" t=\"s\"><v>" + std::to_string(r * 31 % 977) + "</v></c></row>";
  }
  return text + "</sheetData>";
}

// Returns an empty list when reading fails. The failed EXPECT_TRUE still marks the test, which
// matters where an empty list is the expected result.
Parts read_back(const std::string& archive) {
  std::string error;
  auto parts = read_zip(archive, error);
  EXPECT_TRUE(parts) << error;
  Parts out;
  if (parts) {
    for (ZipPart& p : *parts) out.emplace_back(std::move(p.name), std::move(p.data));
  }
  return out;
}

// Central directory records of an archive without ZIP64 end records.
struct CentralRecord {
  // central_records fills these by position, so the order here and in its push_back must change
  // together.
  uint16_t version_needed, flags, method, extra_length;
  uint32_t compressed, uncompressed, offset;
};
std::vector<CentralRecord> central_records(const std::string& archive) {
  // Holds only for an archive without a comment, where the end record is the last 22 bytes.
  size_t end = archive.size() - format::kEndSize;
  size_t at = get32(archive, end + 16);
  std::vector<CentralRecord> out;
  // Stops at the first other signature, which after the last header is that of the end record.
  while (get32(archive, at) == format::kCentralHeaderSignature) {
    out.push_back({get16(archive, at + 6), get16(archive, at + 8), get16(archive, at + 10),
                   get16(archive, at + 30), get32(archive, at + 20), get32(archive, at + 24),
                   get32(archive, at + 42)});
    // Name, extra and comment follow the fixed 46 bytes: a 9-byte name with neither of the others
    // makes a step of 55.
    at += format::kCentralHeaderSize + get16(archive, at + 28) + get16(archive, at + 30) +
          get16(archive, at + 32);
  }
  return out;
}

TEST(ZipWriter, WrittenPartsReadBackWhole) {
  const std::string sheet = sheet_rows(20'000);
  StringSink sink;
  ZipWriter writer(sink);
  ASSERT_TRUE(writer.add_entry("[Content_Types].xml", "<Types/>"));
  ASSERT_TRUE(writer.add_entry("empty.bin", ""));
  ASSERT_TRUE(writer.begin_entry("xl/worksheets/sheet1.xml"));
  // The sheet comes as a stream of uneven pieces, the way a save produces it.
  for (size_t at = 0, piece = 1; at < sheet.size(); at += piece, piece = piece * 3 % 4093 + 1) {
    // Piece sizes run 1, 4, 13, 40, 121, 364, 1093, 3280, then drop to 1655. The position moves by
    // the old size before the next is computed, and substr clips the last piece.
    ASSERT_TRUE(writer.write(std::string_view(sheet).substr(at, piece)));
  }
  ASSERT_TRUE(writer.end_entry());
  // The name has a two-byte UTF-8 letter, which calls for the UTF-8 flag checked below. The 70,000
  // bytes exceed the reader's 64 KiB output buffer, so inflating takes more than one round.
  ASSERT_TRUE(writer.add_entry("xl/media/b\xC3\xBCro.png", std::string(70'000, '\x01')));
  ASSERT_TRUE(writer.finish());

  EXPECT_EQ(read_back(sink.bytes), (Parts{{"[Content_Types].xml", "<Types/>"},
                                          {"empty.bin", ""},
                                          {"xl/worksheets/sheet1.xml", sheet},
                                          {"xl/media/b\xC3\xBCro.png", std::string(70'000, '\x01')}}));
  std::vector<CentralRecord> records = central_records(sink.bytes);
  ASSERT_EQ(records.size(), 4u);
  for (const CentralRecord& r : records) EXPECT_EQ(r.method, format::kMethodDeflated);
  EXPECT_LT(records[2].compressed, sheet.size() / 4);  // really compressed
  EXPECT_EQ(records[3].flags & format::kFlagUtf8Name, format::kFlagUtf8Name);
  EXPECT_EQ(records[0].flags & format::kFlagUtf8Name, 0);
  EXPECT_EQ(records[0].extra_length, 0);  // no ZIP64 where nothing needs it
}

TEST(ZipWriter, EmptyArchiveIsValid) {
  StringSink sink;
  ZipWriter writer(sink);
  ASSERT_TRUE(writer.finish());
  // No entries means no directory either, just the 22-byte end record.
  EXPECT_EQ(sink.bytes.size(), format::kEndSize);
  EXPECT_TRUE(read_back(sink.bytes).empty());
}

TEST(ZipWriter, LargeValuesGoToZip64Records) {
  // Lowered limits stand for the 32-bit fields overflowing.
  StringSink sink;
  ZipWriter writer(sink, ZipLimits{.max_32bit_value = 100, .max_entry_count = 2});
  const std::string big = sheet_rows(50);  // over 100 bytes, compressed too
  ASSERT_TRUE(writer.add_entry("small", "s"));
  ASSERT_TRUE(writer.add_entry("big", big));
  // Its own sizes are under 100; only its offset, behind the big entry, passes the limit.
  ASSERT_TRUE(writer.add_entry("late", "offset over the limit"));
  ASSERT_TRUE(writer.finish());

  EXPECT_EQ(read_back(sink.bytes),
            (Parts{{"small", "s"}, {"big", big}, {"late", "offset over the limit"}}));
  // Three entries exceed the count limit: the plain end record is saturated.
  size_t end = sink.bytes.size() - format::kEndSize;
  EXPECT_EQ(get16(sink.bytes, end + 10), format::kSaturated16);
  EXPECT_EQ(get32(sink.bytes, end + 16), format::kSaturated32);
  // The reader looks for the locator in exactly the 20 bytes before the plain end record.
  EXPECT_EQ(get32(sink.bytes, end - format::kZip64LocatorSize),
            format::kZip64LocatorSignature);
  // The big entry's local header has both sizes in its ZIP64 extra.
  size_t big_local = sink.bytes.find("big");
  ASSERT_NE(big_local, std::string::npos);
  size_t header = big_local - format::kLocalHeaderSize;
  EXPECT_EQ(get32(sink.bytes, header + 18), format::kSaturated32);
  // Extra length: 4 bytes of tag and length, then two 8-byte sizes.
  EXPECT_EQ(get16(sink.bytes, header + 28), 20);
  EXPECT_EQ(get16(sink.bytes, header + 4), 45);
  // So has the entry that needs ZIP64 only for its offset.
  size_t late_header = sink.bytes.find("late") - format::kLocalHeaderSize;
  EXPECT_EQ(get16(sink.bytes, late_header + 28), 20);
}

TEST(ZipWriter, ManyEntriesUseZip64Count) {
  StringSink sink;
  ZipWriter writer(sink);
  // 65,541 entries, which a 16-bit count would show as 5.
  const size_t count = 0x10000 + 5;
  for (size_t i = 0; i < count; ++i) {
    ASSERT_TRUE(writer.add_entry("n/" + std::to_string(i), std::to_string(i)));
  }
  ASSERT_TRUE(writer.finish());
  std::string error;
  auto parts = read_zip(sink.bytes, error);
  ASSERT_TRUE(parts) << error;
  ASSERT_EQ(parts->size(), count);
  EXPECT_EQ(parts->back().name, "n/" + std::to_string(count - 1));
  EXPECT_EQ(parts->back().data, std::to_string(count - 1));
}

TEST(ZipWriter, StopsAtTheFirstRefusalOfTheSink) {
  StringSink whole;
  {
    ZipWriter writer(whole);
    // The same entries as in the loop below, so the capacities taken from this size fall where
    // they are meant to.
    writer.add_entry("a", sheet_rows(100));
    writer.add_entry("b", "bbb");
    writer.finish();
  }
  // A sink that refuses somewhere in each region of the archive.
  for (size_t capacity : {size_t{0}, size_t{10}, whole.bytes.size() / 2, whole.bytes.size() - 30,
                          whole.bytes.size() - 1}) {
    StringSink sink(capacity);
    ZipWriter writer(sink);
    bool ok = writer.add_entry("a", sheet_rows(100)) && writer.add_entry("b", "bbb") &&
              writer.finish();
    EXPECT_FALSE(ok) << capacity;
    // From here each call must fail without reaching the sink, even where its few bytes would fit.
    int calls = sink.calls;
    EXPECT_FALSE(writer.begin_entry("c")) << capacity;
    EXPECT_FALSE(writer.write("x")) << capacity;
    EXPECT_FALSE(writer.end_entry()) << capacity;
    EXPECT_FALSE(writer.finish()) << capacity;
    EXPECT_EQ(sink.calls, calls) << "wrote after the sink refused, capacity " << capacity;
  }
}

TEST(ZipWriter, CallsOutOfOrderAreRefused) {
  StringSink sink;
  ZipWriter writer(sink);
  EXPECT_FALSE(writer.write("no entry open"));
  EXPECT_FALSE(writer.end_entry());
  ASSERT_TRUE(writer.begin_entry("a"));
  // Refused calls leave the open entry usable: it can still be ended, and the archive finished.
  EXPECT_FALSE(writer.begin_entry("b"));
  EXPECT_FALSE(writer.finish());
  ASSERT_TRUE(writer.end_entry());
  // 65,536 bytes, one more than the 16-bit name length can hold.
  EXPECT_FALSE(writer.begin_entry(std::string(0x10000, 'n')));
  ASSERT_TRUE(writer.finish());
  EXPECT_FALSE(writer.add_entry("after", "finish"));
  // None of the refused calls left a trace, neither the early write nor the entries "b" and
  // "after".
  EXPECT_EQ(read_back(sink.bytes), (Parts{{"a", ""}}));
}

}  // namespace
}  // namespace korvane::zip

// Memory held by the record reader while it reads inputs of many megabytes,
// measured by counting every allocation of this test program.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include <gtest/gtest.h>

#include "byte_sources.h"
#include "korvane/records/record_reader.h"

namespace {

std::atomic<size_t> g_live{0};
std::atomic<size_t> g_peak{0};

constexpr size_t kHeader = alignof(std::max_align_t);

void* counted_alloc(size_t size) {
  void* block = std::malloc(size + kHeader);
  if (!block) throw std::bad_alloc();
  std::memcpy(block, &size, sizeof size);
  size_t live = g_live += size;
  size_t peak = g_peak.load();
  while (live > peak && !g_peak.compare_exchange_weak(peak, live)) {
  }
  return static_cast<char*>(block) + kHeader;
}

void counted_free(void* p) {
  if (!p) return;
  char* block = static_cast<char*>(p) - kHeader;
  size_t size;
  std::memcpy(&size, block, sizeof size);
  g_live -= size;
  std::free(block);
}

}  // namespace

void* operator new(size_t size) { return counted_alloc(size); }
void* operator new[](size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { counted_free(p); }
void operator delete[](void* p) noexcept { counted_free(p); }
void operator delete(void* p, size_t) noexcept { counted_free(p); }
void operator delete[](void* p, size_t) noexcept { counted_free(p); }

namespace korvane::records {
namespace {

// Bytes made on the fly from pieces of text, each repeated a number of
// times, so that the input itself takes no memory of the test.
class RepeatingSource : public ByteSource {
 public:
  struct Segment {
    std::string bytes;
    size_t repeats;
  };

  explicit RepeatingSource(std::vector<Segment> segments) : segments_(std::move(segments)) {}

  ReadChunk read(char* buffer, size_t capacity) override {
    largest_capacity = std::max(largest_capacity, capacity);
    size_t n = 0;
    while (n < capacity && segment_ < segments_.size()) {
      const Segment& s = segments_[segment_];
      buffer[n++] = s.bytes[pos_ % s.bytes.size()];
      total += 1;
      if (++pos_ == s.bytes.size() * s.repeats) {
        ++segment_;
        pos_ = 0;
      }
    }
    return {n, std::nullopt};
  }

  size_t largest_capacity = 0;
  size_t total = 0;  // bytes handed out

 private:
  std::vector<Segment> segments_;
  size_t segment_ = 0;
  size_t pos_ = 0;
};

// Reads the remaining records, counting them, and gives the most memory held
// at once on the way above `baseline`.
size_t peak_while_reading(RecordReader& reader, size_t baseline, size_t& records) {
  std::vector<std::string> fields;
  std::string error;
  g_peak = g_live.load();
  while (reader.next(fields, error) == ReadOutcome::Record) ++records;
  EXPECT_TRUE(error.empty()) << error;
  return g_peak - baseline;
}

constexpr size_t kBound = 64 * 1024;

TEST(RecordReaderMemory, StaysFlatOverAManyMegabyteFile) {
  std::string body = testing::utf16le(
      "plain field\t\"quoted\r\nover two lines\"\t\xC3\xBC\xC3\xB1\xE2\x82\xAC\t\xF0\x9F\x98\x80\r\n"
      "\r\n");
  RepeatingSource source({{body, 100000}});
  RecordReader reader(source);
  size_t records = 0;
  EXPECT_LT(peak_while_reading(reader, g_live, records), kBound);
  EXPECT_EQ(records, 100000u);
  EXPECT_GT(source.total, 8u << 20);
  EXPECT_LE(source.largest_capacity, 4096u);
}

// Without limits a field of megabytes is held whole, and its memory is given
// back once the reader moves on.
TEST(RecordReaderMemory, GivesBackTheMemoryOfOneLongLine) {
  constexpr size_t kLongLine = 2u << 20;
  RepeatingSource source({{testing::utf16le("x"), kLongLine},
                          {testing::utf16le("\n"), 1},
                          {testing::utf16le("a\tb\n"), 500000}});
  RecordReader reader(source);
  size_t baseline = g_live;
  {
    std::vector<std::string> fields;
    std::string error;
    ASSERT_EQ(reader.next(fields, error), ReadOutcome::Record);
    ASSERT_EQ(fields.size(), 1u);
    EXPECT_EQ(fields[0], std::string(kLongLine, 'x'));
    ASSERT_EQ(reader.next(fields, error), ReadOutcome::Record);
  }
  size_t records = 2;
  EXPECT_LT(peak_while_reading(reader, baseline, records), kBound);
  EXPECT_EQ(records, 500001u);
}

// With the limits of a cell and a sheet, a field of tens of millions of
// characters, in a line of its own or quoted over many lines, and a record of
// a hundred thousand fields hold no more than the limits keep.
TEST(RecordReaderMemory, HoldsNoMoreOfARecordThanTheLimitsKeep) {
  constexpr size_t kHuge = 20u << 20;
  RepeatingSource source({{testing::utf16le("h\n"), 1},
                          {testing::utf16le("\xE2\x82\xAC"), kHuge},
                          {testing::utf16le("\n\""), 1},
                          {testing::utf16le("quoted\r\n"), kHuge / 8},
                          {testing::utf16le("\"\n"), 1},
                          {testing::utf16le("x\t"), 100000},
                          {testing::utf16le("\n"), 1}});
  const RecordLimits limits{16384, 32767};
  RecordReader reader(source, limits);
  std::vector<std::string> fields;
  std::string error;
  const size_t baseline = g_live;
  g_peak = g_live.load();
  ASSERT_EQ(reader.next(fields, error), ReadOutcome::Record);
  std::vector<size_t> sizes;
  while (reader.next(fields, error) == ReadOutcome::Record) {
    sizes.push_back(fields.size());
    for (const std::string& field : fields) EXPECT_LE(field.size(), limits.max_field_bytes);
  }
  EXPECT_TRUE(error.empty()) << error;
  EXPECT_EQ(sizes, (std::vector<size_t>{1, 1, 16384}));
  // The third record's kept fields are small: the bound is that of its list
  // of fields while it grows, and of two fields at their limit, beside the
  // reader's own buffers.
  EXPECT_LT(g_peak - baseline, 2 * 16384 * sizeof(std::string) + 2 * 32768 + kBound);
}

}  // namespace
}  // namespace korvane::records

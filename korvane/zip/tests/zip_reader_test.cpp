/*
 * Hands read_zip() archives built in memory and checks either the names and contents it returns or
 * the error it reports. Two tables drive the parameterised tests, one of archives that must be
 * read and one of archives that must be refused. Many refused ones start as two_entries() and have
 * a few bytes overwritten at offsets that BuiltArchive supplies. The tests after the tables cover
 * the limit on declared sizes, data that disagrees with its headers, and archives cut or altered
 * at every byte.
 */
#include "korvane/zip/zip_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "korvane/zip/tests/zip_test_archive.h"

namespace korvane::zip {
namespace {

using namespace testing;
using format::put16;
using format::put32;
using Parts = std::vector<std::pair<std::string, std::string>>;

const std::string kSheet =
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"/></row></sheetData></worksheet>";

// Reduces the parts to pairs that can be compared and printed. Their order is kept, so a test also
// fails when the parts come in another order.
Parts names_and_data(const std::vector<ZipPart>& parts) {
  Parts out;
  for (const ZipPart& p : parts) out.emplace_back(p.name, p.data);
  return out;
}

std::optional<std::vector<ZipPart>> read(std::string_view bytes, std::string& error) {
  return read_zip(bytes, error);
}

// ZIP stores numbers with the lowest byte first: 0x7FFFFFF0 becomes F0 FF FF 7F.
std::string le32(uint32_t v) {
  std::string s;
  put32(s, v);
  return s;
}
std::string le16(uint16_t v) {
  std::string s;
  put16(s, v);
  return s;
}

struct ReadCase {
  const char* label;
  // A function, so that the archive is built inside its own test and not while the table is set
  // up.
  std::function<std::string()> archive;
  Parts expected;
};

// Takes the entry by value and returns the changed copy, so that such helpers can be nested around
// stored() and deflated().
TestEntry with_descriptor(TestEntry e) {
  e.data_descriptor = true;
  return e;
}
TestEntry with_zip64_extra(TestEntry e) {
  e.zip64_extra = true;
  return e;
}

// GoogleTest finds this by argument-dependent lookup; without it, a failure would print the
// parameter as raw bytes.
void PrintTo(const ReadCase& c, std::ostream* out) { *out << c.label; }

class ZipReaderReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ZipReaderReads, TakesEveryPartWithItsContent) {
  std::string error;
  std::string bytes = GetParam().archive();
  auto parts = read(bytes, error);
  // Has to be ASSERT: the next line dereferences parts.
  ASSERT_TRUE(parts) << error;
  EXPECT_EQ(names_and_data(*parts), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ZipReaderReads,
    ::testing::Values(
        ReadCase{"stored_and_deflated",
                 [] {
                   return build_archive({stored("a.txt", "plain"), deflated("xl/s.xml", kSheet)})
                       .bytes;
                 },
                 {{"a.txt", "plain"}, {"xl/s.xml", kSheet}}},
        ReadCase{"data_descriptor",
                 [] {
                   // The first descriptor lies between the data of d.xml and the header of e, so
                   // reading e shows that those extra bytes do no harm.
                   return build_archive({with_descriptor(deflated("d.xml", kSheet)),
                                         with_descriptor(stored("e", "after"))})
                       .bytes;
                 },
                 {{"d.xml", kSheet}, {"e", "after"}}},
        ReadCase{"zip64_extra_and_end_records",
                 [] {
                   return build_archive({with_zip64_extra(deflated("big.xml", kSheet)),
                                         stored("small", "x")},
                                        zip64_end_records())
                       .bytes;
                 },
                 {{"big.xml", kSheet}, {"small", "x"}}},
        ReadCase{"backslashes_become_slashes",
                 [] { return build_archive({stored("xl\\worksheets\\sheet1.xml", "s")}).bytes; },
                 {{"xl/worksheets/sheet1.xml", "s"}}},
        ReadCase{"directory_entries_skipped",
                 [] {
                   // One directory name ends in a slash and the other in a backslash; both must be
                   // skipped.
                   return build_archive({stored("xl/", ""), stored("xl\\media\\", ""),
                                         stored("xl/a", "1")})
                       .bytes;
                 },
                 {{"xl/a", "1"}}},
        ReadCase{"empty_entry_and_comment",
                 [] {
                   // The comment starts with the signature of an end record, but has only 17 bytes
                   // where a record needs 22, so a search from the end must go on past it.
                   return build_archive({deflated("empty", ""), stored("z", "")},
                                        commented("PK\x05\x06 in a comment"))
                       .bytes;
                 },
                 {{"empty", ""}, {"z", ""}}},
        ReadCase{"end_record_inside_the_comment",
                 [] {
                   // A complete end record of 22 bytes, with zero entries and a comment length of
                   // 2 for the "xx". With "tail" behind it, it ends 4 bytes before the end of the
                   // file, while the real record's 28-byte comment reaches the end exactly. Taking
                   // the false one would give an archive without entries.
                   std::string fake = "PK\x05\x06" + std::string(16, '\0') + le16(2) + "xx";
                   return build_archive({stored("a", "real")}, commented(fake + "tail")).bytes;
                 },
                 {{"a", "real"}}},
        ReadCase{"bytes_after_the_archive",
                 [] { return build_archive({stored("a", "real")}).bytes + "trailing junk"; },
                 {{"a", "real"}}},
        ReadCase{"bytes_before_the_archive",
                 [] {
                   // With 300 bytes in front, the file does not begin with a ZIP signature, and
                   // the archive must still be found.
                   return build_archive({deflated("a", "stub before")},
                                        prefixed(std::string(300, 'M')))
                       .bytes;
                 },
                 {{"a", "stub before"}}},
        ReadCase{"no_entries", [] { return build_archive({}).bytes; }, {}}),
    [](const auto& info) { return std::string(info.param.label); });

struct FailCase {
  const char* label;
  std::function<std::string()> archive;
  // Only the start of the message, so that a case need not spell out details that may follow, such
  // as a part's name.
  const char* error_start;
};

void PrintTo(const FailCase& c, std::ostream* out) { *out << c.label; }

class ZipReaderRefuses : public ::testing::TestWithParam<FailCase> {};

TEST_P(ZipReaderRefuses, FailsWithDescription) {
  std::string error;
  std::string bytes = GetParam().archive();
  EXPECT_FALSE(read(bytes, error));
  // rfind with position 0 can match only at the start, so this is a prefix test; the same words
  // later in the message do not count.
  EXPECT_EQ(error.rfind(GetParam().error_start, 0), 0u) << error;
}

// Offsets in the cases below rely on this layout: the name first.xml has 9 bytes, and its local
// header is at offset 0.
BuiltArchive two_entries() {
  return build_archive({deflated("first.xml", kSheet), stored("second", "data")});
}

std::string patched(BuiltArchive built, size_t at, std::string_view bytes) {
  // Overwrites in place, so the length stays and the other offsets in the archive remain valid.
  // The bytes must fit before the end; beyond it, replace would lengthen the archive.
  built.bytes.replace(at, bytes.size(), bytes);
  return built.bytes;
}

// The archive of two_entries() with `bytes` written over it where `at` says.
std::function<std::string()> two_entries_with(size_t (*at)(const BuiltArchive&), std::string bytes) {
  // Holds its own copy of bytes, since it runs long after this call. The parameter at is a plain
  // function pointer, so the lambdas given for it cannot capture anything.
  return [at, bytes] {
    BuiltArchive b = two_entries();
    return patched(b, at(b), bytes);
  };
}

TestEntry declaring(TestEntry e, uint64_t uncompressed) {
  // Changes the declared size and leaves the payload as it is. The ZIP64 extra field is there for
  // sizes that do not fit in 32 bits.
  e.uncompressed_size = uncompressed;
  e.zip64_extra = true;
  return e;
}

TestEntry with_method(TestEntry e, uint16_t method) {
  e.method = method;
  return e;
}

// The offsets added below are fields of the ZIP records. In the end record, 8 is where the two
// entry counts start and 16 is the directory offset. In a central header, 20 is the compressed
// size, 28 the name length and 42 the local header's offset. In a local header, 28 is the length
// of the extra field.
INSTANTIATE_TEST_SUITE_P(
    Inputs, ZipReaderRefuses,
    ::testing::Values(
        FailCase{"empty", [] { return std::string(); }, "not a zip archive"},
        FailCase{"text", [] { return std::string("just some words\r\n"); }, "not a zip archive"},
        FailCase{"csv", [] { return std::string("a,b,c\n1,2,3\n"); }, "not a zip archive"},
        FailCase{"end_record_cut_off",
                 [] {
                   std::string b = two_entries().bytes;
                   // Without a comment the end record is the last 22 bytes; 17 of them are left,
                   // so no complete record remains.
                   return b.substr(0, b.size() - 5);
                 },
                 "not a zip archive"},
        FailCase{"directory_offset_beyond_the_end",
                 two_entries_with([](const BuiltArchive& b) { return b.end_at + 16; }, le32(0x7FFFFFF0)),
                 "damaged central directory"},
        FailCase{"directory_header_damaged",
                 two_entries_with([](const BuiltArchive& b) { return b.central_at; }, "PK\x09\x09"),
                 "damaged central directory"},
        FailCase{"name_running_past_the_directory",
                 two_entries_with([](const BuiltArchive& b) { return b.central_at + 28; }, le16(0xFFF0)),
                 "damaged central directory"},
        FailCase{"entry_count_wrong",
                 two_entries_with([](const BuiltArchive& b) { return b.end_at + 8; }, le16(3) + le16(3)),
                 "damaged central directory"},
        FailCase{"local_header_damaged",
                 two_entries_with([](const BuiltArchive& b) { return b.local_at[1]; }, "PK\x01\x01"),
                 "damaged local header"},
        FailCase{"local_offset_beyond_the_end",
                 two_entries_with([](const BuiltArchive& b) { return b.central_at + 42; }, le32(0xFFFFFF00)),
                 "damaged local header"},
        FailCase{"local_extra_running_past_the_end",
                 two_entries_with([](const BuiltArchive& b) { return b.local_at[1] + 28; }, le16(0xFFFF)),
                 "entry data out of bounds"},
        FailCase{"compressed_size_beyond_the_end",
                 [] {
                   TestEntry e = deflated("x", kSheet);
                   // The payload stays a few dozen bytes long, so the declared data would end far
                   // behind the archive.
                   e.compressed_size = 1'000'000;
                   return build_archive({e}).bytes;
                 },
                 "entry data out of bounds"},
        FailCase{"central_entries_naming_one_local_entry",
                 [] {
                   BuiltArchive b = two_entries();
                   // The first central header is its fixed part plus the 9 bytes of its name, and
                   // the second follows directly. Setting the second's local offset to 0 makes
                   // both entries point at the first local header.
                   const size_t second_central = b.central_at + format::kCentralHeaderSize + 9;
                   return patched(b, second_central + 42, le32(0));
                 },
                 "entries share their data"},
        FailCase{"data_running_into_the_next_entry",
                 [] {
                   BuiltArchive b = two_entries();
                   const uint32_t size = format::get32(b.bytes, b.central_at + 20);
                   // Nothing separates the two entries, so 8 more bytes reach into the local
                   // header of the second one, yet stay inside the archive. A check against the
                   // archive's end alone would not notice.
                   return patched(b, b.central_at + 20, le32(size + 8));
                 },
                 "entries share their data"},
        FailCase{"bzip2",
                 [] { return build_archive({with_method(stored("b.xml", "BZh9"), 12)}).bytes; },
                 "unsupported compression method 12"},
        FailCase{"lzma",
                 [] { return build_archive({with_method(stored("l.xml", "x"), 14)}).bytes; },
                 "unsupported compression method 14"},
        FailCase{"encrypted",
                 [] {
                   TestEntry e = stored("secret", "xxxxxxxxxxxx");
                   // The flag alone makes the entry count as encrypted; the payload is plain text.
                   e.flags = format::kFlagEncrypted;
                   return build_archive({e}).bytes;
                 },
                 "encrypted entry"},
        // The sizes are only declared; the limit is checked before any data is
        // looked at, so even a later entry's declaration counts before an
        // unsupported method is found.
        FailCase{"declared_sizes_over_the_limit",
                 [] {
                   // Neither b nor c is over the limit alone, but their sum is: for a limit of 100
                   // they declare 50 and 51.
                   return build_archive(
                              {with_method(stored("a", "x"), 12),
                               declaring(deflated("b", "y"), kMaxDeclaredUncompressedTotal / 2),
                               declaring(deflated("c", "z"), kMaxDeclaredUncompressedTotal / 2 + 1)},
                              zip64_end_records())
                       .bytes;
                 },
                 "declared uncompressed size exceeds the limit"},
        FailCase{"declared_sizes_overflowing_64_bits",
                 [] {
                   // Added in 64 bits, the two sizes would wrap round to 2^64 - 2, so a sum alone
                   // does not give the true total.
                   return build_archive({declaring(deflated("b", "y"), ~uint64_t{0}),
                                         declaring(deflated("c", "z"), ~uint64_t{0})})
                       .bytes;
                 },
                 "declared uncompressed size exceeds the limit"}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(ZipReaderLimit, DeclaredTotalAtTheLimitIsReadWithoutReservingIt) {
  std::string error;
  // Twice the half does not exceed the limit, so the size check lets it pass and reading gets as
  // far as the data of a.
  uint64_t half = kMaxDeclaredUncompressedTotal / 2;
  std::string bytes =
      build_archive({declaring(deflated("a", "first"), half), declaring(deflated("b", "second"), half)})
          .bytes;
  EXPECT_FALSE(read(bytes, error));
  // Refused for what its data really is, not for the memory it declares;
  // a 32-bit process cannot even hold a part of that declared size.
  const char* expected = sizeof(size_t) < 8 ? "entry too large for memory" : "damaged data of a";
  EXPECT_EQ(error.rfind(expected, 0), 0u) << error;
}

std::string sample_text(size_t size) {
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += "<c r=\"A" + std::to_string(i) + "\"/>";
  text.resize(size);
  return text;
}

// Data that does not match its intact headers is refused, whatever part of
// it decompresses: readers refuse such a part, and a fresh checksum written
// over it would hide the damage.
TEST(ZipReaderDamagedData, RefusesDataThatDoesNotMatchItsHeaders) {
  // Has to be longer than 1000 bytes: one case declares a size of 1000 for it and another changes
  // the byte at index 1000.
  const std::string text = sample_text(200'000);
  const struct {
    const char* label;
    std::function<TestEntry()> entry;
  } cases[] = {
      {"cut stream",
       [&] {
         TestEntry e = deflated("part", text);
         e.payload.resize(e.payload.size() / 2);
         // Declares the shortened length, so that the entry stays within bounds and the failure
         // comes from the incomplete stream.
         e.compressed_size = e.payload.size();
         return e;
       }},
      {"garbage stream",
       [] {
         TestEntry e = deflated("part", "");
         e.payload.clear();
         // A fixed formula gives the same bytes in each run, starting with 13 and 151.
         for (int i = 0; i < 5000; ++i) e.payload.push_back(static_cast<char>((i * 7919 + 13) % 251));
         e.compressed_size = e.payload.size();
         e.uncompressed_size = 100;
         return e;
       }},
      {"more data than declared",
       [&] {
         TestEntry e = deflated("part", text);
         e.uncompressed_size = 1000;
         return e;
       }},
      {"less data than declared",
       [&] {
         TestEntry e = deflated("part", text);
         // The stream ends properly after 200,000 bytes, one short of the declared size.
         e.uncompressed_size = text.size() + 1;
         return e;
       }},
      {"checksum of other data",
       [&] {
         TestEntry e = deflated("part", text);
         e.crc ^= 1;
         return e;
       }},
      {"stored bytes changed",
       [&] {
         TestEntry e = stored("part", text);
         // Flips one bit and keeps the length, so the sizes still agree and only the checksum can
         // reveal the change.
         e.payload[1000] ^= 0x20;
         return e;
       }},
      {"stored with another size declared",
       [&] {
         TestEntry e = stored("part", text);
         e.uncompressed_size = 10;
         return e;
       }},
  };
  for (const auto& c : cases) {
    std::string error;
    // The intact entry in front shows that one damaged part fails the whole read, and that the
    // message names the damaged part and not the first one.
    std::string bytes = build_archive({stored("before", "ok"), c.entry()}).bytes;
    EXPECT_FALSE(read(bytes, error)) << c.label;
    EXPECT_EQ(error, "damaged data of part") << c.label;
  }
}

// Every cut of a valid archive, and every single damaged byte in it,
// gives a result or an error, never a read outside the buffer (the sanitizer
// build watches that).
TEST(ZipReaderRobustness, TruncatedAndFlippedArchivesNeverCrash) {
  BuiltArchive built = build_archive({deflated("a.xml", kSheet), with_descriptor(stored("b", "bb"))},
                                     zip64_end_records());
  std::string error;
  size_t refused = 0;
  for (size_t cut = 0; cut < built.bytes.size(); ++cut) {
    // A copy that ends at the cut, so that a read beyond it leaves the buffer and the sanitizer
    // can see it.
    std::string copy = built.bytes.substr(0, cut);
    if (!read(copy, error)) ++refused;
  }
  // The end record comes last and has no comment, so each cut takes at least its final byte and
  // every one of these archives must be refused.
  EXPECT_EQ(refused, built.bytes.size());
  for (size_t at = 0; at < built.bytes.size(); ++at) {
    // No bits, all bits and the top bit alone. Where the byte already has that value, the archive
    // stays intact and is read.
    for (unsigned char value : {0x00, 0xFF, 0x80}) {
      std::string copy = built.bytes;
      copy[at] = static_cast<char>(value);
      auto parts = read(copy, error);
      if (parts) {
        // Some changes, such as one within a name, leave a readable archive, so success is
        // allowed. No part may then be larger than both contents together, kSheet and the 2 bytes
        // of "bb".
        for (const ZipPart& p : *parts) EXPECT_LE(p.data.size(), kSheet.size() + 2) << at;
      }
    }
  }
}

}  // namespace
}  // namespace korvane::zip

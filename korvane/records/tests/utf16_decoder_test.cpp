#include "korvane/records/utf16_decoder.h"

#include <gtest/gtest.h>

#include <iterator>
#include <random>
#include <vector>

#include "byte_sources.h"

namespace korvane::records {
namespace {

using testing::MemorySource;
using testing::units_le;

// Everything the decoder gives, checking the size of every piece on the way.
std::string decode_all(MemorySource& source) {
  Utf16Decoder decoder(source);
  std::string text;
  while (true) {
    TextPiece piece = decoder.next();
    if (piece.status != PieceStatus::Text) {
      EXPECT_EQ(piece.status, PieceStatus::End);
      break;
    }
    EXPECT_FALSE(piece.text.empty());
    EXPECT_LE(piece.text.size(), Utf16Decoder::kTextSize);
    text.append(piece.text);
  }
  EXPECT_EQ(decoder.next().status, PieceStatus::End);  // the end is given again
  EXPECT_LE(source.largest_capacity, Utf16Decoder::kReadSize);
  EXPECT_EQ(source.reads_after_finish, 0u);
  return text;
}

struct DecodeCase {
  const char* name;
  std::string bytes;
  std::string text;
};

const std::string kReplacement = "\xEF\xBF\xBD";

void PrintTo(const DecodeCase& c, std::ostream* os) { *os << c.name; }

class DecodeTable : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeTable, GivesTheSameTextWhateverThePieceSize) {
  for (size_t piece : {1, 2, 3, 5, 4096}) {
    MemorySource source(GetParam().bytes, piece);
    EXPECT_EQ(decode_all(source), GetParam().text) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Utf16Decoder, DecodeTable,
    ::testing::Values(
        DecodeCase{"empty", "", ""},
        DecodeCase{"ascii", units_le({'a', '\t', 'b'}), "a\tb"},
        DecodeCase{"byte_order_mark_kept", "\xFF\xFE" + units_le({'a'}), "\xEF\xBB\xBF" "a"},
        DecodeCase{"reversed_mark_is_fffe", "\xFE\xFF", "\xEF\xBF\xBE"},
        DecodeCase{"ffff_is_ordinary", units_le({0xFFFF}), "\xEF\xBF\xBF"},
        DecodeCase{"nul_is_ordinary", units_le({0, 'a'}), std::string("\0a", 2)},
        DecodeCase{"two_and_three_byte_forms", units_le({0xE9, 0x7FF, 0x800}),
                   "\xC3\xA9\xDF\xBF\xE0\xA0\x80"},
        DecodeCase{"pairs_join", units_le({0xD83D, 0xDE00, 0xD800, 0xDC00, 0xDBFF, 0xDFFF}),
                   "\xF0\x9F\x98\x80\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        DecodeCase{"lead_without_trail", units_le({0xD800, 'a'}), kReplacement + "a"},
        DecodeCase{"lead_before_lead_pair", units_le({0xD800, 0xD800, 0xDC00}),
                   kReplacement + "\xF0\x90\x80\x80"},
        DecodeCase{"lead_at_end", units_le({'a', 0xDBFF}), "a" + kReplacement},
        DecodeCase{"trail_without_lead", units_le({0xDC00, 0xD800, 0xDC00}),
                   kReplacement + "\xF0\x90\x80\x80"},
        DecodeCase{"single_byte", "A", kReplacement},
        DecodeCase{"odd_byte_after_unit", units_le({'a'}) + "Z", "a" + kReplacement},
        DecodeCase{"lead_then_odd_byte", units_le({0xD800}) + "Z", kReplacement + kReplacement},
        DecodeCase{"big_endian_read_as_little", std::string("\0a", 2), "\xE6\x84\x80"}),
    [](const auto& info) { return std::string(info.param.name); });

// A file hands out full pieces of 4,096 bytes, so a pair starting at byte
// 4,094 is split between two reads; a source with shorter pieces splits
// single units too.
TEST(Utf16Decoder, JoinsWhatReadsSplit) {
  for (size_t filler_units : {2045, 2046, 2047, 2048}) {
    std::vector<uint16_t> units(filler_units, 'x');
    units.insert(units.end(), {0xD83D, 0xDE00, 'y'});
    std::string expected(filler_units, 'x');
    expected += "\xF0\x9F\x98\x80y";
    for (size_t piece : {4096, 4095, 4097}) {
      MemorySource source(units_le(units), piece);
      EXPECT_EQ(decode_all(source), expected) << filler_units << " units, pieces of " << piece;
    }
  }
}

// The decoding rules written out unit by unit, for random texts of units of
// every kind: runs of plain units, pairs, lone surrogates and odd bytes
// wherever they fall within a read.
std::string reference_decode(const std::vector<uint16_t>& units, bool odd_byte) {
  std::string out;
  auto utf8 = [&](uint32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | c >> 18));
      out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  };
  for (size_t i = 0; i < units.size(); ++i) {
    const uint16_t u = units[i];
    const bool lead = u >= 0xD800 && u <= 0xDBFF;
    if (lead && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
      utf8(0x10000 + ((u - 0xD800u) << 10) + (units[i + 1] - 0xDC00u));
      ++i;
    } else {
      utf8(u >= 0xD800 && u <= 0xDFFF ? 0xFFFD : u);
    }
  }
  if (odd_byte) utf8(0xFFFD);
  return out;
}

TEST(Utf16Decoder, AgreesWithTheRulesOnRandomTexts) {
  std::mt19937 random(4242);
  const uint16_t kinds[] = {'a', '\t', 0xE9, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFF, 0xD800, 0xD83D, 0xDBFF, 0xDC00, 0xDE00, 0xDFFF};
  for (int round = 0; round < 300; ++round) {
    std::vector<uint16_t> units(random() % 5000);
    for (uint16_t& u : units) u = random() % 4 ? 'a' + random() % 26 : kinds[random() % std::size(kinds)];
    const bool odd_byte = round % 5 == 0;
    std::string bytes = units_le(units);
    if (odd_byte) bytes.push_back('Z');
    for (size_t piece : {size_t{4096}, size_t{4095}, size_t{7}}) {
      MemorySource source(bytes, piece);
      ASSERT_EQ(decode_all(source), reference_decode(units, odd_byte)) << "round " << round << ", pieces of " << piece;
    }
  }
}

// 2,048 units of three UTF-8 bytes each make more text than one piece holds.
TEST(Utf16Decoder, SplitsLongTextIntoBoundedPieces) {
  std::vector<uint16_t> units(2048 * 3, 0x20AC);
  std::string expected;
  for (size_t i = 0; i < units.size(); ++i) expected += "\xE2\x82\xAC";
  MemorySource source(units_le(units), 4096);
  EXPECT_EQ(decode_all(source), expected);
}

TEST(Utf16Decoder, ReportsAFailureAfterTheTextBeforeIt) {
  MemorySource source(units_le({'a', 'b'}), 4096, "read in.txt: broken");
  Utf16Decoder decoder(source);
  TextPiece piece = decoder.next();
  ASSERT_EQ(piece.status, PieceStatus::Text);
  EXPECT_EQ(piece.text, "ab");
  EXPECT_EQ(decoder.next().status, PieceStatus::Failure);
  EXPECT_EQ(decoder.failure(), "read in.txt: broken");
  EXPECT_EQ(decoder.next().status, PieceStatus::Failure);
  EXPECT_EQ(source.reads_after_finish, 0u);
}

// A source that claims more bytes than it was asked for must not make the
// decoder read past its own buffer.
class OverclaimingSource : public ByteSource {
 public:
  ReadChunk read(char* buffer, size_t capacity) override {
    if (done_) return {};
    done_ = true;
    for (size_t i = 0; i < capacity; ++i) buffer[i] = (i % 2 == 0) ? 'a' : '\0';
    return {capacity * 10, std::nullopt};
  }

 private:
  bool done_ = false;
};

TEST(Utf16Decoder, NeverUsesMoreBytesThanItsBufferHolds) {
  OverclaimingSource source;
  Utf16Decoder decoder(source);
  size_t total = 0;
  for (TextPiece piece = decoder.next(); piece.status == PieceStatus::Text; piece = decoder.next()) {
    total += piece.text.size();
  }
  EXPECT_EQ(total, Utf16Decoder::kReadSize / 2);
}

}  // namespace
}  // namespace korvane::records

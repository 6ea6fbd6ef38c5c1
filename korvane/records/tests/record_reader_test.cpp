#include "korvane/records/record_reader.h"

#include <gtest/gtest.h>

#include "byte_sources.h"
#include "korvane/text/utf8.h"

namespace korvane::records {
namespace {

using testing::MemorySource;
using testing::units_le;
using testing::utf16le;
using Records = std::vector<std::vector<std::string>>;

struct ReadResult {
  Records records;
  std::string error;  // empty when the input ended without one
};

// Reads until the end or an error, then checks that the reader keeps giving
// that result without touching the source again.
ReadResult read_all(MemorySource& source) {
  RecordReader reader(source);
  ReadResult result;
  std::vector<std::string> fields;
  std::string error;
  ReadOutcome outcome;
  while ((outcome = reader.next(fields, error)) == ReadOutcome::Record) {
    EXPECT_FALSE(fields.empty());
    result.records.push_back(fields);
  }
  if (outcome == ReadOutcome::Error) result.error = error;
  std::string again;
  EXPECT_EQ(reader.next(fields, again), outcome);
  EXPECT_TRUE(fields.empty());
  if (outcome == ReadOutcome::Error) {
    EXPECT_EQ(again, error);
  }
  EXPECT_EQ(source.reads_after_finish, 0u);
  return result;
}

struct RecordCase {
  const char* name;
  std::string bytes;
  Records records;
  std::string error;
};

const std::string kMark = "\xEF\xBB\xBF";          // U+FEFF
const std::string kReplacement = "\xEF\xBF\xBD";   // U+FFFD
const std::string kBareQuote = "bare \" in non-quoted-field";
const std::string kQuote = "extraneous or missing \" in quoted-field";

std::string at(int line, int column, const std::string& cause) {
  return "parse error on line " + std::to_string(line) + ", column " + std::to_string(column) +
         ": " + cause;
}
std::string at(int start, int line, int column, const std::string& cause) {
  return "record on line " + std::to_string(start) + "; " + at(line, column, cause);
}

void PrintTo(const RecordCase& c, std::ostream* os) { *os << c.name; }

class RecordTable : public ::testing::TestWithParam<RecordCase> {};

TEST_P(RecordTable, GivesTheRecordsOrTheError) {
  for (size_t piece : {1, 2, 3, 4096}) {
    MemorySource source(GetParam().bytes, piece);
    ReadResult result = read_all(source);
    EXPECT_EQ(result.records, GetParam().records) << "pieces of " << piece;
    EXPECT_EQ(result.error, GetParam().error) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Lines, RecordTable,
    ::testing::Values(
        RecordCase{"empty_input", "", {}, ""},
        RecordCase{"fields_split_at_tabs", utf16le("a\tb c\n"), {{"a", "b c"}}, ""},
        RecordCase{"last_line_without_line_end", utf16le("h\nx\ty"), {{"h"}, {"x", "y"}}, ""},
        RecordCase{"crlf_and_lf_mixed", utf16le("h\r\na\nb\r\n"), {{"h"}, {"a"}, {"b"}}, ""},
        RecordCase{"blank_lines_passed_over", utf16le("\nh\n\n\r\nx\n\n"), {{"h"}, {"x"}}, ""},
        RecordCase{"cr_inside_field_kept", utf16le("a\rb\n"), {{"a\rb"}}, ""},
        RecordCase{"only_the_cr_before_lf_goes", utf16le("\r\r\n"), {{"\r"}}, ""},
        RecordCase{"cr_at_end_of_text_removed", utf16le("a\r"), {{"a"}}, ""},
        RecordCase{"lone_cr_after_last_line_end", utf16le("a\r\n\r"), {{"a"}}, ""},
        RecordCase{"blanks_are_a_field", utf16le("  \n"), {{"  "}}, ""},
        RecordCase{"tab_alone_gives_two_empty_fields", utf16le("\t\n"), {{"", ""}}, ""},
        RecordCase{"trailing_tab_gives_empty_field", utf16le("a\t\n"), {{"a", ""}}, ""},
        RecordCase{"nul_is_a_character", units_le({0, '\t', 'a', '\n', 0}),
                   {{std::string(1, '\0'), "a"}, {std::string(1, '\0')}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Decoding, RecordTable,
    ::testing::Values(
        RecordCase{"mark_starts_first_field", "\xFF\xFE" + utf16le("h\tx\n"), {{kMark + "h", "x"}},
                   ""},
        RecordCase{"mark_alone_is_not_blank", "\xFF\xFE" + utf16le("\ny\n"), {{kMark}, {"y"}}, ""},
        RecordCase{"mark_before_quoted_header", "\xFF\xFE" + utf16le("\"h\"\n"), {},
                   at(1, 4, kBareQuote)},
        RecordCase{"single_byte", "A", {{kReplacement}}, ""},
        RecordCase{"odd_byte_after_line_end", utf16le("h\n") + "Z", {{"h"}, {kReplacement}}, ""},
        // 61 62 | 63 0D | 0A: two characters and a lone byte, no line end.
        RecordCase{"utf8_file", "abc\r\n", {{"\xE6\x89\xA1\xE0\xB5\xA3" + kReplacement}}, ""},
        RecordCase{"big_endian_file", std::string("\0a\0\t\0b\0\n", 8),
                   {{"\xE6\x84\x80\xE0\xA4\x80\xE6\x88\x80\xE0\xA8\x80"}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Quoting, RecordTable,
    ::testing::Values(
        RecordCase{"doubled_quote_and_tab_inside", utf16le("\"a\"\"b\"\t\"c\td\"\n"),
                   {{"a\"b", "c\td"}}, ""},
        RecordCase{"empty_quoted_fields", utf16le("\"\"\t\"\"\n"), {{"", ""}}, ""},
        RecordCase{"quoted_after_unquoted", utf16le("a\t\"b\"\n"), {{"a", "b"}}, ""},
        RecordCase{"quoted_over_three_crlf_lines", utf16le("\"l1\r\nl2\r\nl3\"\tz\r\nn\r\n"),
                   {{"l1\nl2\nl3", "z"}, {"n"}}, ""},
        RecordCase{"blank_line_inside_quotes", utf16le("\"a\n\r\nb\"\n"), {{"a\n\nb"}}, ""},
        RecordCase{"closing_quote_then_crlf", utf16le("\"a\"\r\n"), {{"a"}}, ""},
        RecordCase{"closing_quote_then_cr_at_end", utf16le("\"a\"\r"), {{"a"}}, ""},
        RecordCase{"closing_quote_at_end", utf16le("\"a\""), {{"a"}}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Errors, RecordTable,
    ::testing::Values(
        RecordCase{"blank_after_closing_quote", utf16le("\"a\" \tb\n"), {}, at(1, 3, kQuote)},
        RecordCase{"cr_after_closing_quote", utf16le("\"a\"\rb\n"), {}, at(1, 3, kQuote)},
        RecordCase{"blank_before_quoted_value", utf16le(" \"a\"\n"), {}, at(1, 2, kBareQuote)},
        RecordCase{"inch_mark", utf16le("h\n12\"\n"), {{"h"}}, at(2, 3, kBareQuote)},
        RecordCase{"columns_count_utf8_bytes", utf16le("\xC3\xA9\ta\"\n"), {}, at(1, 5, kBareQuote)},
        RecordCase{"four_byte_character_column", utf16le("\xF0\x9F\x98\x80\""), {},
                   at(1, 5, kBareQuote)},
        RecordCase{"lone_surrogate_counts_three", units_le({0xD800, '"'}), {}, at(1, 4, kBareQuote)},
        RecordCase{"blank_lines_counted", utf16le("h\n\n\r\na\"\n"), {{"h"}}, at(4, 2, kBareQuote)},
        RecordCase{"open_quote_on_start_line_at_end", utf16le("h\n\"abc"), {{"h"}},
                   at(2, 5, kQuote)},
        RecordCase{"open_quote_ends_after_line_end", utf16le("\"abc\r\n"), {}, at(1, 6, kQuote)},
        RecordCase{"open_quote_then_lone_cr", utf16le("\"abc\n\r"), {}, at(1, 6, kQuote)},
        RecordCase{"open_quote_after_doubled_quote", utf16le("\"a\"\""), {}, at(1, 5, kQuote)},
        RecordCase{"quote_alone", utf16le("\"\n"), {}, at(1, 3, kQuote)},
        RecordCase{"open_quote_over_lines_to_end", utf16le("h\nx\n\ny\n\"open\nmore\nlast"),
                   {{"h"}, {"x"}, {"y"}}, at(5, 7, 5, kQuote)},
        RecordCase{"open_quote_over_lines_to_line_end", utf16le("\"a\nbc\r\n"), {},
                   at(1, 2, 4, kQuote)},
        RecordCase{"open_quote_over_blank_last_line", utf16le("\"a\n\n"), {}, at(1, 2, 2, kQuote)},
        RecordCase{"bad_character_after_later_closing", utf16le("h\n\"a\nb\"x\n"), {{"h"}},
                   at(2, 3, 2, kQuote)},
        RecordCase{"bare_quote_after_multiline_field", utf16le("\"a\nb\"\tc\"\n"), {},
                   at(1, 2, 5, kBareQuote)}),
    [](const auto& info) { return std::string(info.param.name); });

std::vector<std::vector<std::string>> read_limited(const std::string& bytes, RecordLimits limits,
                                                   std::string& error) {
  MemorySource source(bytes, 4096);
  RecordReader reader(source, limits);
  std::vector<std::vector<std::string>> records;
  std::vector<std::string> fields;
  error.clear();
  while (reader.next(fields, error) == ReadOutcome::Record) records.push_back(fields);
  return records;
}

// A record keeps its first fields and the start of each field that fits the
// limits, cut between characters, as the cell would cut it; the rest is still
// read for its faults.
TEST(RecordLimits, KeepTheStartOfLongFieldsAndTheFirstFields) {
  const std::string euro = "\xE2\x82\xAC";
  std::string long_text;
  for (int i = 0; i < 5000; ++i) long_text += "ab" + euro;  // 5 bytes a round
  const RecordLimits limits{3, 1003};
  std::string error;
  const auto records = read_limited(
      utf16le("h\n" + long_text + "\t\"" + long_text + "\"\n1\t2\t3\t4\t5\n" + long_text), limits, error);
  EXPECT_EQ(error, "");
  ASSERT_EQ(records.size(), 4u);
  // 1003 bytes would end inside the 201st euro sign: the cut falls before it.
  const std::string kept = long_text.substr(0, 1002);
  EXPECT_EQ(std::string(text::cut_utf8(long_text, 1003)), kept);
  EXPECT_TRUE(records[1] == (std::vector<std::string>{kept, kept}));
  EXPECT_EQ(records[2], (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(records[3] == std::vector<std::string>{kept});

  read_limited(utf16le("h\n1\t2\t3\t4\t5\"\n"), limits, error);
  EXPECT_EQ(error, at(2, 10, kBareQuote));
  read_limited(utf16le("h\n\"" + long_text + "x\"y\n"), limits, error);
  EXPECT_EQ(error, at(2, static_cast<int>(long_text.size()) + 3, kQuote));
}

}  // namespace
}  // namespace korvane::records

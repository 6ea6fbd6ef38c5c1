#include <gtest/gtest.h>

#include "byte_sources.h"
#include "korvane/records/record_reader.h"

namespace korvane::records {
namespace {

using testing::MemorySource;
using testing::utf16le;

const std::string kFailure = "read in.txt: Input/output error";

struct FailureCase {
  const char* name;
  std::string before;  // what the source gives before it fails
  size_t records;      // sound records read before the error
  std::string error;
};

void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }

class ReadFailureTable : public ::testing::TestWithParam<FailureCase> {};

// A parse error of the current record in the text read before the failure
// is reported in place of the failure; what only the unread text could
// decide is not.
TEST_P(ReadFailureTable, ReportsTheFirstFaultItCanBeSureOf) {
  for (size_t piece : {1, 3, 4096}) {
    MemorySource source(GetParam().before, piece, kFailure);
    RecordReader reader(source);
    std::vector<std::string> fields;
    std::string error;
    size_t records = 0;
    ReadOutcome outcome;
    while ((outcome = reader.next(fields, error)) == ReadOutcome::Record) ++records;
    EXPECT_EQ(outcome, ReadOutcome::Error);
    EXPECT_EQ(records, GetParam().records) << "pieces of " << piece;
    EXPECT_EQ(error, GetParam().error) << "pieces of " << piece;
    EXPECT_TRUE(fields.empty());
    EXPECT_EQ(reader.next(fields, error), ReadOutcome::Error);
    EXPECT_EQ(source.reads_after_finish, 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(
    RecordReader, ReadFailureTable,
    ::testing::Values(
        FailureCase{"at_first_read", "", 0, kFailure},
        FailureCase{"after_blank_lines", utf16le("\n\r\n"), 0, kFailure},
        FailureCase{"after_a_whole_record", utf16le("a\tb\n"), 1, kFailure},
        FailureCase{"inside_an_unquoted_field", utf16le("a\tb"), 0, kFailure},
        FailureCase{"after_a_cr", utf16le("a\r"), 0, kFailure},
        FailureCase{"inside_an_open_quoted_field", utf16le("\"a\nb"), 0, kFailure},
        FailureCase{"right_after_a_closing_quote", utf16le("\"a\""), 0, kFailure},
        FailureCase{"after_closing_quote_and_cr", utf16le("\"a\"\r"), 0, kFailure},
        FailureCase{"in_a_split_unit", utf16le("a") + "\x09", 0, kFailure},
        FailureCase{"after_a_bare_quote", utf16le("h\na\"b"), 1,
                    "parse error on line 2, column 2: bare \" in non-quoted-field"},
        FailureCase{"after_a_bad_closing", utf16le("\"a\nb\"x"), 0,
                    "record on line 1; parse error on line 2, column 2: extraneous or missing \" "
                    "in quoted-field"},
        FailureCase{"after_a_blank_behind_closing", utf16le("\"a\" "), 0,
                    "parse error on line 1, column 3: extraneous or missing \" in quoted-field"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace korvane::records

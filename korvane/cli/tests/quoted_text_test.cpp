#include "korvane/cli/quoted_text.h"

#include <gtest/gtest.h>

namespace korvane::cli {
namespace {

struct QuoteCase {
  std::string text;
  std::string quoted;
};

class QuoteText : public ::testing::TestWithParam<QuoteCase> {};

TEST_P(QuoteText, EscapesWhatCannotBePrinted) {
  EXPECT_EQ(quote_text(GetParam().text), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Escapes, QuoteText,
    ::testing::Values(
        QuoteCase{"", "\"\""},
        QuoteCase{"yes", "\"yes\""},
        QuoteCase{"QELD_template_to_txt.xlsx", "\"QELD_template_to_txt.xlsx\""},
        QuoteCase{"a b~", "\"a b~\""},
        QuoteCase{"say \"hi\"", "\"say \\\"hi\\\"\""},
        QuoteCase{"C:\\dir", "\"C:\\\\dir\""},
        QuoteCase{"\a\b\f\n\r\t\v", "\"\\a\\b\\f\\n\\r\\t\\v\""},
        QuoteCase{std::string("\0\x01\x1b\x1f\x7f", 5), "\"\\x00\\x01\\x1b\\x1f\\x7f\""},
        // Printable characters beyond ASCII stay as they are.
        QuoteCase{"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\"\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\""},
        QuoteCase{"\xef\xbf\xbd", "\"\xef\xbf\xbd\""},
        // Control, format and separator characters beyond ASCII.
        QuoteCase{"\xc2\x85", "\"\\u0085\""},
        QuoteCase{"\xc2\xa0", "\"\\u00a0\""},
        QuoteCase{"\xc2\xad", "\"\\u00ad\""},
        QuoteCase{"\xe2\x80\x8b\xe2\x80\xa8", "\"\\u200b\\u2028\""},
        QuoteCase{"\xef\xbb\xbf", "\"\\ufeff\""},
        QuoteCase{"\xee\x80\x80", "\"\\ue000\""},
        QuoteCase{"\xef\xbf\xbe", "\"\\ufffe\""},
        QuoteCase{"\xf3\xa0\x80\x81", "\"\\U000e0001\""},
        QuoteCase{"\xf4\x8f\xbf\xbd", "\"\\U0010fffd\""},
        // Unassigned code points, also inside assigned blocks.
        QuoteCase{"\xcd\xb8", "\"\\u0378\""},
        QuoteCase{"\xd6\x90", "\"\\u0590\""},
        QuoteCase{"\xf0\x9f\xab\xaf", "\"\\U0001faef\""},
        QuoteCase{"\xf3\xb0\x80\x80", "\"\\U000f0000\""},
        QuoteCase{"\xe2\x80\xa9\xe3\x80\x80", "\"\\u2029\\u3000\""},
        // Bytes that are not valid UTF-8, one escape each.
        QuoteCase{"\xff", "\"\\xff\""},
        QuoteCase{"a\xc3", "\"a\\xc3\""},
        QuoteCase{"\xc0\xaf", "\"\\xc0\\xaf\""},           // overlong
        QuoteCase{"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},  // surrogate
        QuoteCase{"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},  // above U+10FFFF
        QuoteCase{"\xe2\x82z", "\"\\xe2\\x82z\""}));

TEST(IsPrintable, DrawsTheLineAtTheRangeEnds) {
  EXPECT_TRUE(is_printable(U' '));
  EXPECT_FALSE(is_printable(0x7F));
  EXPECT_FALSE(is_printable(0x9F));
  EXPECT_TRUE(is_printable(0xA1));
  EXPECT_TRUE(is_printable(0xAC));
  EXPECT_FALSE(is_printable(0xAD));
  EXPECT_TRUE(is_printable(0xAE));
  EXPECT_TRUE(is_printable(0x2010));
  EXPECT_FALSE(is_printable(0x200F));
  EXPECT_TRUE(is_printable(0xFFFC));
  EXPECT_FALSE(is_printable(0x1FFFF));
  EXPECT_TRUE(is_printable(0x20000));
  EXPECT_TRUE(is_printable(0xE0100));
  EXPECT_FALSE(is_printable(0x0378));
  EXPECT_FALSE(is_printable(0x0379));
  EXPECT_TRUE(is_printable(0x037A));
  EXPECT_FALSE(is_printable(0xD800));
  EXPECT_FALSE(is_printable(0xDFFF));
  EXPECT_FALSE(is_printable(0x10FFFF));
  EXPECT_FALSE(is_printable(0x110000));
  // Assigned in Unicode 15.0.
  EXPECT_TRUE(is_printable(0x1FAE8));
  EXPECT_TRUE(is_printable(0x31350));
}

}  // namespace
}  // namespace korvane::cli

/*
 * Checks an equality of texts that ignores only blanks at the end, whichever side has more of
 * them, and otherwise compares byte for byte.
 */
#include "mervid/launcher/text_equality.h"

#include <gtest/gtest.h>

namespace mervid::launcher {
namespace {

TEST(TextEquality, TrailingBlanksOfTheLongerTextDropDownToTheShorter) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  };
  // "a" equals "a  ", but a tab at the end or a blank in front makes a difference, and so does
  // case.
  for (Case c : {
           Case{"", "", true},           Case{"", "   ", true},        Case{"a", "a", true},
           Case{"a", "a  ", true},       Case{"a  ", "a", true},       Case{" ", "   ", true},
           Case{"abc ", "abc  ", true},  Case{"a", "ab", false},       Case{"ab", "a", false},
           Case{"ab", "a  ", false},     Case{"a", "   ", false},      Case{"A", "a", false},
           Case{" a", "a", false},       Case{"a\t", "a", false},      Case{"", "\t", false},
           Case{"1", "2", false},        Case{"", "1", false},         Case{"2", "2", true},
       }) {
    EXPECT_EQ(texts_equal(c.a, c.b), c.equal) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
}

TEST(TextEquality, BytesAreComparedAsTheyAre) {
  // The lengths are given because a plain literal would end at the zero byte and leave just "a".
  EXPECT_TRUE(texts_equal(std::string_view("a\0b", 3), std::string_view("a\0b ", 4)));
  EXPECT_FALSE(texts_equal(std::string_view("a\0b", 3), "a"));
  EXPECT_FALSE(texts_equal("caf\x82", "caf\x90"));
}

}  // namespace
}  // namespace mervid::launcher

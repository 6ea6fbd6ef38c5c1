#include "korvane/text/utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace korvane::text {
namespace {

// Encoding then decoding gives every code point back, and decoding takes the
// same number of bytes as encoding wrote.
TEST(Utf8, CodePointsRoundTrip) {
  for (char32_t c : {0x0u, 0x41u, 0x7Fu, 0x80u, 0xE9u, 0x7FFu, 0x800u, 0x20ACu, 0xFFFDu, 0xFFFFu,
                     0x10000u, 0x1F600u, 0x10FFFFu}) {
    std::string bytes;
    append_utf8(bytes, c);
    size_t i = 0;
    EXPECT_EQ(next_code_point(bytes, i), c) << std::hex << static_cast<uint32_t>(c);
    EXPECT_EQ(i, bytes.size()) << std::hex << static_cast<uint32_t>(c);
  }
}

// Bytes that are no UTF-8 character give U+FFFD, one byte at a time.
TEST(Utf8, MalformedBytesGiveTheReplacementCharacterOneByteAtATime) {
  for (const std::string bytes : {"\x80", "\xC0\x80", "\xC3", "\xE2\x82", "\xED\xA0\x80",
                                  "\xF4\x90\x80\x80", "\xF8\x88\x80\x80\x80", "\xFF"}) {
    size_t i = 0;
    EXPECT_EQ(next_code_point(bytes, i), kReplacementCharacter) << bytes;
    EXPECT_EQ(i, 1u) << bytes;
  }
}

TEST(CutUtf8, NeverSplitsACharacter) {
  const std::string e_acute = "\xC3\xA9";         // 2 bytes
  const std::string euro = "\xE2\x82\xAC";        // 3 bytes
  const std::string emoji = "\xF0\x9F\x98\x80";   // 4 bytes
  const struct {
    std::string text;
    size_t budget;
    std::string expected;
  } cases[] = {
      {"abc", 5, "abc"},
      {"abc", 3, "abc"},
      {"abc", 2, "ab"},
      {"a" + e_acute, 2, "a"},
      {"a" + e_acute, 3, "a" + e_acute},
      {euro + euro, 5, euro},
      {euro + euro, 4, euro},
      {emoji, 3, ""},
      {"ab" + emoji, 5, "ab"},
  };
  for (const auto& c : cases) EXPECT_EQ(cut_utf8(c.text, c.budget), c.expected) << c.text << " " << c.budget;
}

}  // namespace
}  // namespace korvane::text

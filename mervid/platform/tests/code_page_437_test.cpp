#include "mervid/platform/code_page_437.h"

#include <gtest/gtest.h>

namespace mervid::platform {
namespace {

TEST(CodePage437, AsciiIncludingControlCharactersIsItself) {
  for (int byte = 0; byte < 0x80; ++byte) {
    EXPECT_EQ(code_page_437_to_unicode(static_cast<unsigned char>(byte)), byte);
  }
}

TEST(CodePage437, UpperHalfIsTheCodePagesCharacters) {
  EXPECT_EQ(code_page_437_to_unicode(0x80), u'\u00C7');  // Ç
  EXPECT_EQ(code_page_437_to_unicode(0x82), u'\u00E9');  // é
  EXPECT_EQ(code_page_437_to_unicode(0x9E), u'\u20A7');  // ₧
  EXPECT_EQ(code_page_437_to_unicode(0xB0), u'\u2591');  // ░
  EXPECT_EQ(code_page_437_to_unicode(0xE1), u'\u00DF');  // ß
  EXPECT_EQ(code_page_437_to_unicode(0xFF), u'\u00A0');  // no-break space
}

TEST(CodePage437, EveryByteComesBackAndOtherCharactersAreMissing) {
  for (int byte = 0; byte < 0x100; ++byte) {
    auto back = unicode_to_code_page_437(code_page_437_to_unicode(static_cast<unsigned char>(byte)));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, byte);
  }
  EXPECT_FALSE(unicode_to_code_page_437(u'\u20AC'));  // €
  EXPECT_FALSE(unicode_to_code_page_437(u'\u00C0'));  // À
}

}  // namespace
}  // namespace mervid::platform

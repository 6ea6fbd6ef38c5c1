#include "mervid/console/palette.h"

#include <gtest/gtest.h>

#include "mervid/console/code_page_437.h"

namespace mervid::console {
namespace {

TEST(ColourPair, LettersGiveTheirAttributeBytes) {
  const struct {
    const char* pair;
    int attribute;
  } cases[] = {{"N/W", 0x70}, {"W+/G", 0x2F}, {"W+/R", 0x4F}, {"W+/B", 0x1F}, {"W/N", 0x07},
               {"W+/BG", 0x3F}, {"GB/N", 0x03}, {"RB+/GR", 0x6D}, {"n/w", 0x70}, {" W+ / BG ", 0x3F}};
  for (const auto& c : cases) {
    std::optional<uint8_t> attribute = parse_colour_pair(c.pair);
    ASSERT_TRUE(attribute) << c.pair;
    EXPECT_EQ(*attribute, c.attribute) << c.pair;
  }
  for (const char* bad : {"W+", "X/N", "/N", "W/", "NB/W"}) EXPECT_FALSE(parse_colour_pair(bad)) << bad;
}

TEST(ColourString, SetsTheStandardAndTheEnhancedColour) {
  std::optional<ColourSetting> setting = parse_colour_string("N/W,W+/G", {});
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->standard, 0x70);
  EXPECT_EQ(setting->enhanced, 0x2F);
  // A part left out keeps the colour it had.
  setting = parse_colour_string(",W+/R", {0x70, 0x2F});
  ASSERT_TRUE(setting);
  EXPECT_EQ(setting->standard, 0x70);
  EXPECT_EQ(setting->enhanced, 0x4F);
  EXPECT_FALSE(parse_colour_string("N/W,Q/G", {}));
}

TEST(Palette, ColoursTheLauncherUses) {
  EXPECT_EQ(palette_colour(0), (Rgb{0x00, 0x00, 0x00}));
  EXPECT_EQ(palette_colour(1), (Rgb{0x00, 0x00, 0x85}));
  EXPECT_EQ(palette_colour(2), (Rgb{0x00, 0x85, 0x00}));
  EXPECT_EQ(palette_colour(3), (Rgb{0x00, 0x85, 0x85}));
  EXPECT_EQ(palette_colour(4), (Rgb{0x85, 0x00, 0x00}));
  EXPECT_EQ(palette_colour(7), (Rgb{0xC6, 0xC6, 0xC6}));
  EXPECT_EQ(palette_colour(12), (Rgb{0xF8, 0x00, 0x26}));
  EXPECT_EQ(palette_colour(15), (Rgb{0xFF, 0xFF, 0xFF}));
}

TEST(CodePage437, BytesAndCharactersRoundTrip) {
  EXPECT_EQ(cp437_to_unicode('A'), U'A');
  EXPECT_EQ(cp437_to_unicode(0x82), U'\u00E9');
  EXPECT_EQ(cp437_to_unicode(0xC4), U'\u2500');
  EXPECT_EQ(cp437_to_unicode(0x0D), U' ');
  for (int byte = 0x20; byte < 0x100; ++byte) {
    if (byte == 0x7F) continue;
    EXPECT_EQ(unicode_to_cp437(cp437_to_unicode(static_cast<unsigned char>(byte))), byte) << byte;
  }
  EXPECT_FALSE(unicode_to_cp437(U'\u20AC'));
}

}  // namespace
}  // namespace mervid::console

// The console's 16 colours, attribute bytes and colour strings.
//
// An attribute byte holds the text colour in its low four bits and the
// background in its high four bits. A colour string such as "N/W,W+/G" names
// the standard colour (text/background) and, after the comma, the enhanced
// one, in colour letters: N black, B blue, G green, R red, W white (light
// grey), combined as BG cyan, RB magenta, GR brown; "+" selects the bright
// half.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mervid::console {

struct Rgb {
  uint8_t red = 0, green = 0, blue = 0;
  bool operator==(const Rgb&) const = default;
};

Rgb palette_colour(int index);  // index 0 to 15

inline constexpr int text_colour(uint8_t attribute) { return attribute & 0x0F; }
inline constexpr int background_colour(uint8_t attribute) { return attribute >> 4; }

// One colour in letters ("W+", "BG"), or nothing when it is malformed.
std::optional<int> parse_colour(std::string_view letters);

// "text/background" as an attribute byte ("W+/R" is 0x4F).
std::optional<uint8_t> parse_colour_pair(std::string_view pair);

struct ColourSetting {
  uint8_t standard = 0x07;
  uint8_t enhanced = 0x70;
};

// "standard,enhanced"; a part left out keeps its value from `current`.
std::optional<ColourSetting> parse_colour_string(std::string_view text, ColourSetting current);

namespace colours {
inline constexpr uint8_t kPlain = 0x07;          // light grey on black
inline constexpr uint8_t kBlackOnGrey = 0x70;    // "N/W"
inline constexpr uint8_t kWhiteOnGreen = 0x2F;   // "W+/G"
inline constexpr uint8_t kWhiteOnRed = 0x4F;     // "W+/R"
inline constexpr uint8_t kWhiteOnBlue = 0x1F;    // "W+/B"
inline constexpr int kWhite = 15;                // "W+"
inline constexpr int kCyan = 3;                  // "BG"
inline constexpr int kBlack = 0;
}  // namespace colours

}  // namespace mervid::console

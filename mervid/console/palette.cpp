#include "mervid/console/palette.h"

namespace mervid::console {
namespace {

constexpr Rgb kPalette[16] = {
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x85}, {0x00, 0x85, 0x00}, {0x00, 0x85, 0x85},
    {0x85, 0x00, 0x00}, {0x85, 0x00, 0x85}, {0x85, 0x85, 0x00}, {0xC6, 0xC6, 0xC6},
    {0x60, 0x60, 0x60}, {0x00, 0x00, 0xFF}, {0x60, 0xFF, 0x60}, {0x60, 0xFF, 0xFF},
    {0xF8, 0x00, 0x26}, {0xFF, 0x60, 0xFF}, {0xFF, 0xFF, 0x00}, {0xFF, 0xFF, 0xFF},
};

constexpr int kBlueBit = 1, kGreenBit = 2, kRedBit = 4, kBright = 8;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

Rgb palette_colour(int index) { return kPalette[index & 0x0F]; }

std::optional<int> parse_colour(std::string_view letters) {
  letters = trimmed(letters);
  if (letters.empty()) return std::nullopt;
  int colour = 0;
  bool black = false;
  for (char c : letters) {
    switch (c) {
      case 'N': case 'n': black = true; break;
      case 'B': case 'b': colour |= kBlueBit; break;
      case 'G': case 'g': colour |= kGreenBit; break;
      case 'R': case 'r': colour |= kRedBit; break;
      case 'W': case 'w': colour |= kBlueBit | kGreenBit | kRedBit; break;
      case '+': colour |= kBright; break;
      default: return std::nullopt;
    }
  }
  if (black && (colour & ~kBright) != 0) return std::nullopt;
  return colour;
}

std::optional<uint8_t> parse_colour_pair(std::string_view pair) {
  size_t slash = pair.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::optional<int> text = parse_colour(pair.substr(0, slash));
  std::optional<int> background = parse_colour(pair.substr(slash + 1));
  if (!text || !background) return std::nullopt;
  return static_cast<uint8_t>(*background << 4 | *text);
}

std::optional<ColourSetting> parse_colour_string(std::string_view text, ColourSetting current) {
  size_t comma = text.find(',');
  std::string_view parts[2] = {text.substr(0, comma),
                               comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1)};
  uint8_t* targets[2] = {&current.standard, &current.enhanced};
  for (int i = 0; i < 2; ++i) {
    if (trimmed(parts[i]).empty()) continue;
    std::optional<uint8_t> attribute = parse_colour_pair(parts[i]);
    if (!attribute) return std::nullopt;
    *targets[i] = *attribute;
  }
  return current;
}

}  // namespace mervid::console

// The fixed look of the console's windows, shared by the native window and
// the terminal stand-in: grid sizes, fonts, the title, the position, and the
// caption label, "Exit" button and divider line laid over the grid.
#pragma once

namespace mervid::console::layout {

inline constexpr int kRows = 26;
inline constexpr int kColumns = 81;
inline constexpr int kPlainRows = 25;
inline constexpr int kPlainColumns = 80;

inline constexpr const char* kTitle = "Zelmar Upgrade v1.05";
inline constexpr const char* kIconFile = "logo.ico";
inline constexpr const char* kFontFace = "Courier New";

// The window comes up with cells of this font, which also places it: its
// top-left corner is at column 10, row 10 of these cells.
inline constexpr int kInitialFontHeight = 16;
inline constexpr int kInitialFontWidth = 10;
inline constexpr int kWindowLeft = 10 * kInitialFontWidth;   // 100
inline constexpr int kWindowTop = 10 * kInitialFontHeight;   // 160
// Then the font becomes this height, its width the font mapper's choice.
inline constexpr int kFontHeight = 14;

struct PixelBox {
  int x, y, width, height;
};
inline constexpr PixelBox kCaptionLabel = {10, 10, 330, 20};
inline constexpr PixelBox kExitButton = {350, 10, 40, 25};
inline constexpr const char* kExitText = "Exit";

// The divider: a raised line through the middle of this row, from the left
// edge of the first column to the right edge of the last.
inline constexpr int kDividerRow = 3;
inline constexpr int kDividerFirstColumn = 2;
inline constexpr int kDividerLastColumn = 77;

}  // namespace mervid::console::layout

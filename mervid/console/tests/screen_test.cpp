#include "mervid/console/screen.h"

#include <gtest/gtest.h>

#include <string>

namespace mervid::console {
namespace {

constexpr ColourSetting kColours = {0x70, 0x2F};

std::string row_text(const Screen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.columns(); ++column) text += static_cast<char>(screen.at(row, column).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(ScreenOutput, WritesAtTheCursorAndHandlesLineBreaks) {
  const struct {
    const char* name;
    std::string text;
    std::vector<std::string> rows;  // rows 0, 1, 2
    int cursor_row, cursor_column;
  } cases[] = {
      {"plain", "abc", {"abc", "", ""}, 0, 3},
      {"CR back to column 0", "abc\rX", {"Xbc", "", ""}, 0, 1},
      {"LF one row down, same column", "ab\ncd", {"ab", "  cd", ""}, 1, 4},
      {"CR LF one line break", "ab\r\ncd", {"ab", "cd", ""}, 1, 2},
      {"LF CR also", "ab\n\rcd", {"ab", "cd", ""}, 1, 2},
      {"81 columns fill a row, the cursor waits past it", std::string(81, 'x'),
       {std::string(81, 'x'), "", ""}, 0, 81},
      {"past column 80 on the next row", std::string(81, 'x') + "yz",
       {std::string(81, 'x'), "yz", ""}, 1, 2},
      {"a full row then CR LF leaves no empty row", std::string(81, 'x') + "\r\nq",
       {std::string(81, 'x'), "q", ""}, 1, 1},
  };
  for (const auto& c : cases) {
    Screen screen(26, 81, kColours);
    screen.write(c.text);
    for (int row = 0; row < 3; ++row) EXPECT_EQ(row_text(screen, row), c.rows[row]) << c.name << " row " << row;
    EXPECT_EQ(screen.cursor_row(), c.cursor_row) << c.name;
    EXPECT_EQ(screen.cursor_column(), c.cursor_column) << c.name;
  }
}

TEST(ScreenOutput, WritesInTheStandardColour) {
  Screen screen(26, 81, kColours);
  screen.write("a");
  EXPECT_EQ(screen.at(0, 0), (Cell{'a', 0x70}));
  EXPECT_EQ(screen.at(0, 1), (Cell{' ', 0x70}));
}

TEST(ScreenOutput, ScrollsUpOnceTheCursorWouldLeaveTheLastRow) {
  for (int rows : {26, 25}) {
    Screen screen(rows, rows == 26 ? 81 : 80, kColours);
    for (int i = 0; i < rows; ++i) {
      if (i > 0) screen.new_line();
      screen.write("line " + std::to_string(i));
    }
    EXPECT_EQ(row_text(screen, 0), "line 0") << rows;
    EXPECT_EQ(row_text(screen, rows - 1), "line " + std::to_string(rows - 1)) << rows;

    screen.new_line();
    screen.write("next");
    EXPECT_EQ(row_text(screen, 0), "line 1") << rows;
    EXPECT_EQ(row_text(screen, rows - 2), "line " + std::to_string(rows - 1)) << rows;
    EXPECT_EQ(row_text(screen, rows - 1), "next") << rows;
    EXPECT_EQ(screen.cursor_row(), rows - 1) << rows;

    // Wrapping on the last row scrolls too; the new row is blank in the
    // standard colour.
    screen.write(std::string(81, 'w'));
    EXPECT_EQ(row_text(screen, rows - 2).substr(0, 4), "next") << rows;
    EXPECT_EQ(screen.at(rows - 1, 79).attribute, 0x70);
  }
}

TEST(ScreenCells, SavedCellsComeBackAsTheyWere) {
  Screen screen(26, 81, kColours);
  screen.write("0123456789");
  SavedCells saved = screen.save(0, 2, 2, 5);
  screen.fill(0, 0, 81, '#', 0x4F);
  screen.fill(1, 0, 81, '#', 0x4F);
  screen.restore(saved);
  EXPECT_EQ(row_text(screen, 0), "##23456###" + std::string(71, '#'));
  EXPECT_EQ(screen.at(1, 2), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.at(1, 1), (Cell{'#', 0x4F}));
  // Drawing outside the grid is dropped, and so is saving there.
  screen.draw(25, 79, "abc", 0x1F);
  EXPECT_EQ(screen.at(25, 80), (Cell{'b', 0x1F}));
  EXPECT_EQ(screen.save(24, 78, 5, 5).cells.size(), 6u);
}

}  // namespace
}  // namespace mervid::console

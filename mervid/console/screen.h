// The console's grid of character cells with their attribute bytes, its
// cursor and its colours, and console output into it: each byte goes to the
// cursor's cell in the standard colour, CR goes to column 0, LF one row down,
// writing past the last column goes on at column 0 of the next row, and
// moving below the last row scrolls the grid up by one row.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "mervid/console/palette.h"
#include "mervid/console/window_layout.h"

namespace mervid::console {

struct Cell {
  unsigned char character = ' ';
  uint8_t attribute = colours::kPlain;
  bool operator==(const Cell&) const = default;
};

// A rectangle of cells taken from the grid, to be put back later.
struct SavedCells {
  int top = 0, left = 0, height = 0, width = 0;
  std::vector<Cell> cells;
};

class Screen {
 public:
  // The largest grid is the set-up window's.
  static constexpr int kMaxRows = layout::kRows;
  static constexpr int kMaxColumns = layout::kColumns;

  // A grid of `rows` by `columns` blank cells in `colours.standard`, the
  // cursor shown at row 0, column 0.
  Screen(int rows, int columns, ColourSetting colours);
  void reset(int rows, int columns, ColourSetting colours);

  int rows() const { return rows_; }
  int columns() const { return columns_; }
  const Cell& at(int row, int column) const { return cells_[index(row, column)]; }
  bool contains(int row, int column) const {
    return row >= 0 && row < rows_ && column >= 0 && column < columns_;
  }

  const ColourSetting& colours() const { return colours_; }
  void set_colours(ColourSetting colours) { colours_ = colours; }

  // The cursor's column may stand one past the last column after a write
  // there: the next byte then goes to the start of the next row.
  int cursor_row() const { return cursor_row_; }
  int cursor_column() const { return cursor_column_; }
  // Column `columns()` is allowed: the move past the last column is then
  // pending.
  void move_cursor(int row, int column);
  bool cursor_shown() const { return cursor_shown_; }
  void show_cursor(bool shown) { cursor_shown_ = shown; }

  // Console output in the standard colour.
  void write(std::string_view text);
  void put(unsigned char byte);
  // Column 0 of the next row, as a CR LF pair.
  void new_line();
  // Takes a pending move past the last column, so the cursor stands on a cell.
  void settle_cursor();

  // Drawing that leaves the cursor alone; cells outside the grid are dropped.
  void draw(int row, int column, std::string_view text, uint8_t attribute);
  void fill(int row, int column, int count, unsigned char byte, uint8_t attribute);

  SavedCells save(int top, int left, int height, int width) const;
  void restore(const SavedCells& saved);

 private:
  size_t index(int row, int column) const { return static_cast<size_t>(row) * kMaxColumns + column; }
  void line_feed();
  void scroll_up();
  void set(int row, int column, Cell cell);

  int rows_ = 0;
  int columns_ = 0;
  ColourSetting colours_;
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  bool cursor_shown_ = true;
  std::vector<Cell> cells_;
};

}  // namespace mervid::console

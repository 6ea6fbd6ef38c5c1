#include "mervid/console/screen.h"

#include <algorithm>

namespace mervid::console {

Screen::Screen(int rows, int columns, ColourSetting colours) { reset(rows, columns, colours); }

void Screen::reset(int rows, int columns, ColourSetting colours) {
  rows_ = std::clamp(rows, 1, kMaxRows);
  columns_ = std::clamp(columns, 1, kMaxColumns);
  colours_ = colours;
  cells_.assign(static_cast<size_t>(kMaxRows) * kMaxColumns, Cell{' ', colours.standard});
  cursor_row_ = 0;
  cursor_column_ = 0;
  cursor_shown_ = true;
}

void Screen::move_cursor(int row, int column) {
  cursor_row_ = std::clamp(row, 0, rows_ - 1);
  cursor_column_ = std::clamp(column, 0, columns_);
}

void Screen::write(std::string_view text) {
  for (char c : text) put(static_cast<unsigned char>(c));
}

void Screen::put(unsigned char byte) {
  if (byte == '\r') {
    cursor_column_ = 0;
    return;
  }
  if (byte == '\n') {
    line_feed();
    return;
  }
  settle_cursor();
  set(cursor_row_, cursor_column_, Cell{byte, colours_.standard});
  ++cursor_column_;
}

void Screen::new_line() {
  cursor_column_ = 0;
  line_feed();
}

void Screen::settle_cursor() {
  if (cursor_column_ < columns_) return;
  cursor_column_ = 0;
  line_feed();
}

void Screen::line_feed() {
  if (cursor_row_ + 1 < rows_) {
    ++cursor_row_;
  } else {
    scroll_up();
  }
}

void Screen::scroll_up() {
  for (int row = 1; row < rows_; ++row) {
    std::copy_n(cells_.begin() + index(row, 0), columns_, cells_.begin() + index(row - 1, 0));
  }
  std::fill_n(cells_.begin() + index(rows_ - 1, 0), columns_, Cell{' ', colours_.standard});
}

void Screen::set(int row, int column, Cell cell) {
  if (contains(row, column)) cells_[index(row, column)] = cell;
}

void Screen::draw(int row, int column, std::string_view text, uint8_t attribute) {
  for (char c : text) set(row, column++, Cell{static_cast<unsigned char>(c), attribute});
}

void Screen::fill(int row, int column, int count, unsigned char byte, uint8_t attribute) {
  for (int i = 0; i < count; ++i) set(row, column + i, Cell{byte, attribute});
}

SavedCells Screen::save(int top, int left, int height, int width) const {
  SavedCells saved;
  saved.top = std::max(top, 0);
  saved.left = std::max(left, 0);
  saved.height = std::max(0, std::min(top + height, rows_) - saved.top);
  saved.width = std::max(0, std::min(left + width, columns_) - saved.left);
  for (int row = 0; row < saved.height; ++row) {
    for (int column = 0; column < saved.width; ++column) {
      saved.cells.push_back(at(saved.top + row, saved.left + column));
    }
  }
  return saved;
}

void Screen::restore(const SavedCells& saved) {
  size_t i = 0;
  for (int row = 0; row < saved.height; ++row) {
    for (int column = 0; column < saved.width; ++column) {
      set(saved.top + row, saved.left + column, saved.cells[i++]);
    }
  }
}

}  // namespace mervid::console

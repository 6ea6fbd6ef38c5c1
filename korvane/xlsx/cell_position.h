// Reading cell references ("B2", "xfd1048576") and ranges ("B2:D3") into
// one-based positions within the sheet's limits.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane::xlsx {

inline constexpr uint32_t kMaxColumn = 16384;   // XFD
inline constexpr uint32_t kMaxRow = 1048576;

struct CellPosition {
  uint32_t row = 0;     // 1 .. kMaxRow
  uint32_t column = 0;  // 1 .. kMaxColumn
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

struct CellRange {
  CellPosition first;  // top-left
  CellPosition last;   // bottom-right
  bool contains(CellPosition p) const {
    return p.row >= first.row && p.row <= last.row && p.column >= first.column &&
           p.column <= last.column;
  }
};

// Letters (any case) then decimal digits, nothing else; nullopt when the form
// is wrong or the cell lies beyond XFD or row 1,048,576.
std::optional<CellPosition> parse_cell_reference(std::string_view text);

// Column letters alone ("A" -> 1); nullopt beyond XFD or when not letters.
std::optional<uint32_t> parse_column_letters(std::string_view text);

// A row number 1 .. kMaxRow in decimal.
std::optional<uint32_t> parse_row_number(std::string_view text);

// "B2:D3" or a single cell "B2"; the corners are put in order.
std::optional<CellRange> parse_cell_range(std::string_view text);

// Appends the reference of a position ("B2") to out.
void append_cell_reference(std::string& out, CellPosition position);

// Writes the letters of a column ("B" for 2, at most four) from out on and
// gives the end; inline, as the save writes them for every written cell.
inline char* write_column_letters(char* out, uint32_t column) {
  char letters[4];
  int count = 0;
  for (uint32_t a = column; a > 0 && count < 4; a = (a - 1) / 26) {
    letters[count++] = static_cast<char>('A' + (a - 1) % 26);
  }
  while (count > 0) *out++ = letters[--count];
  return out;
}

}  // namespace korvane::xlsx

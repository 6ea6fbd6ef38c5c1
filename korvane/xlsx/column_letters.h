// Column letters of a zero-based column index, and the cell reference that
// joins them to a row number.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::xlsx {

// Bijective base-26 letters of n + 1: 0 -> "A", 25 -> "Z", 26 -> "AA".
// No upper bound: 16384 gives "XFE", beyond the sheet's last column.
std::string ToExcelCol(int32_t n);

// ToExcelCol(col) followed by the row number in decimal ("A2", "XFD1048576").
std::string cell_reference(int32_t col, int32_t row);

}  // namespace korvane::xlsx

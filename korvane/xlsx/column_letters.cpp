#include "korvane/xlsx/column_letters.h"

#include <algorithm>
#include <charconv>

namespace korvane::xlsx {

std::string ToExcelCol(int32_t n) {
  static constexpr char digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  // Integer form of the numeral: every step divides by 26 after taking the
  // digit, borrowing one for the bijective digits A = 1 .. Z = 26.
  int64_t a = static_cast<int64_t>(n) + 1;
  if (a < 1) a = 1;  // negative indexes are outside the contract
  std::string letters;
  while (a > 0) {
    const int64_t a1 = a - 1;
    letters.push_back(digits[a1 % 26]);
    a = a1 / 26;
  }
  std::reverse(letters.begin(), letters.end());
  return letters;
}

std::string cell_reference(int32_t col, int32_t row) {
  std::string reference = ToExcelCol(col);
  char digits[12];
  reference.append(digits, std::to_chars(digits, digits + sizeof digits, row).ptr);
  return reference;
}

}  // namespace korvane::xlsx

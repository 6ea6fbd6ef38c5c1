#include "korvane/xlsx/cell_position.h"

#include <algorithm>
#include <charconv>
#include <string>

namespace korvane::xlsx {
namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<uint32_t> parse_column_letters(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (!is_letter(c)) return std::nullopt;
    const uint32_t digit = static_cast<uint32_t>((c | 0x20) - 'a') + 1;
    value = value * 26 + digit;
    if (value > kMaxColumn) return std::nullopt;  // also keeps the sum from overflowing
  }
  return value;
}

std::optional<uint32_t> parse_row_number(std::string_view text) {
  if (text.empty()) return std::nullopt;
  uint32_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return std::nullopt;
    value = value * 10 + static_cast<uint32_t>(c - '0');
    if (value > kMaxRow) return std::nullopt;
  }
  if (value == 0) return std::nullopt;
  return value;
}

std::optional<CellPosition> parse_cell_reference(std::string_view text) {
  size_t split = 0;
  while (split < text.size() && is_letter(text[split])) ++split;
  const auto column = parse_column_letters(text.substr(0, split));
  const auto row = parse_row_number(text.substr(split));
  if (!column || !row) return std::nullopt;
  return CellPosition{*row, *column};
}

std::optional<CellRange> parse_cell_range(std::string_view text) {
  const size_t colon = text.find(':');
  const auto first = parse_cell_reference(text.substr(0, colon));
  if (!first) return std::nullopt;
  if (colon == std::string_view::npos) return CellRange{*first, *first};
  const auto last = parse_cell_reference(text.substr(colon + 1));
  if (!last) return std::nullopt;
  return CellRange{{std::min(first->row, last->row), std::min(first->column, last->column)},
                   {std::max(first->row, last->row), std::max(first->column, last->column)}};
}

void append_cell_reference(std::string& out, CellPosition position) {
  char letters[4];
  out.append(letters, write_column_letters(letters, position.column));
  char digits[12];
  const auto end = std::to_chars(digits, digits + sizeof digits, position.row).ptr;
  out.append(digits, end);
}

}  // namespace korvane::xlsx

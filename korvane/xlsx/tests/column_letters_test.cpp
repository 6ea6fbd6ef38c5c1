#include "korvane/xlsx/column_letters.h"

#include <gtest/gtest.h>

#include <cmath>

#include "korvane/xlsx/cell_position.h"

namespace korvane::xlsx {
namespace {

TEST(ToExcelCol, GivesTheLettersOfTheTable) {
  const struct {
    int32_t n;
    const char* letters;
  } cases[] = {{0, "A"},       {1, "B"},        {25, "Z"},       {26, "AA"},        {27, "AB"},
               {51, "AZ"},     {52, "BA"},      {701, "ZZ"},     {702, "AAA"},      {16383, "XFD"},
               {16384, "XFE"}, {18277, "ZZZ"},  {18278, "AAAA"}, {2147483647, "FXSHRXX"}};
  for (const auto& c : cases) EXPECT_EQ(ToExcelCol(c.n), c.letters) << c.n;
}

// The floating-point steps the letters are defined by, to compare against.
std::string letters_by_double_steps(int32_t n) {
  const std::string digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  const double base = 26.0;
  const double x = n;
  double r = std::fmod(x, base);
  std::string result(1, digits[static_cast<size_t>(r)]);
  double a = (x - r) / base;
  while (a > 0) {
    const double a1 = a - 1.0;
    r = std::fmod(a1, base);
    result.insert(result.begin(), digits[static_cast<size_t>(r)]);
    a = (a1 - r) / base;
  }
  return result;
}

TEST(ToExcelCol, AgreesWithTheFloatingPointSteps) {
  for (int32_t n = 0; n < 20000; ++n) ASSERT_EQ(ToExcelCol(n), letters_by_double_steps(n)) << n;
  for (int32_t n = 2147483647; n > 2147000000; n -= 9973) {
    ASSERT_EQ(ToExcelCol(n), letters_by_double_steps(n)) << n;
  }
}

TEST(CellReference, JoinsLettersAndRow) {
  EXPECT_EQ(cell_reference(0, 2), "A2");
  EXPECT_EQ(cell_reference(27, 17), "AB17");
  EXPECT_EQ(cell_reference(16383, 1048576), "XFD1048576");
}

TEST(ParseCellReference, AcceptsLettersThenDigitsWithinTheSheet) {
  const struct {
    const char* text;
    bool valid;
    uint32_t row;
    uint32_t column;
  } cases[] = {
      {"A1", true, 1, 1},          {"b2", true, 2, 2},           {"XFD1048576", true, 1048576, 16384},
      {"xfd1", true, 1, 16384},    {"XFE1", false, 0, 0},        {"A1048577", false, 0, 0},
      {"A0", false, 0, 0},         {"1A", false, 0, 0},          {"A", false, 0, 0},
      {"1", false, 0, 0},          {"", false, 0, 0},            {"A1B", false, 0, 0},
      {"$A$1", false, 0, 0},       {"AAAA1", false, 0, 0},       {"A-1", false, 0, 0},
      {"A 1", false, 0, 0},        {"ZZZZZZZZZZZZ1", false, 0, 0}, {"A99999999999", false, 0, 0},
  };
  for (const auto& c : cases) {
    const auto p = parse_cell_reference(c.text);
    ASSERT_EQ(p.has_value(), c.valid) << c.text;
    if (p) {
      EXPECT_EQ(p->row, c.row) << c.text;
      EXPECT_EQ(p->column, c.column) << c.text;
    }
  }
}

TEST(ParseCellRange, OrdersCornersAndRefusesBrokenRanges) {
  auto range = parse_cell_range("B2:D3");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, (CellPosition{2, 2}));
  EXPECT_EQ(range->last, (CellPosition{3, 4}));
  range = parse_cell_range("D3:B2");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, (CellPosition{2, 2}));
  range = parse_cell_range("C5");
  ASSERT_TRUE(range);
  EXPECT_EQ(range->first, range->last);
  for (const char* broken : {"", ":", "B2:", ":B2", "A:A", "1:1", "B2:D3:E4"}) {
    EXPECT_FALSE(parse_cell_range(broken)) << broken;
  }
}

TEST(AppendCellReference, WritesWhatParsingReads) {
  for (CellPosition p : {CellPosition{1, 1}, CellPosition{17, 28}, CellPosition{1048576, 16384},
                         CellPosition{99, 702}}) {
    std::string text;
    append_cell_reference(text, p);
    EXPECT_EQ(parse_cell_reference(text), p) << text;
  }
}

}  // namespace
}  // namespace korvane::xlsx

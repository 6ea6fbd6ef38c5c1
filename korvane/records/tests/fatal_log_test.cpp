#include "korvane/records/fatal_log.h"

#include <gtest/gtest.h>

namespace korvane::records {
namespace {

struct LineCase {
  platform::LocalTime when;
  std::string text;
  std::string line;
};

TEST(FatalLine, PutsTheZeroPaddedDateAndTimeBeforeTheText) {
  const LineCase cases[] = {
      {{2026, 1, 2, 3, 4, 5}, "x", "2026/01/02 03:04:05 x\n"},
      {{2026, 12, 31, 23, 59, 59}, "read a.txt: Is a directory",
       "2026/12/31 23:59:59 read a.txt: Is a directory\n"},
      {{999, 10, 10, 0, 0, 0}, "", "0999/10/10 00:00:00 \n"},
      {{2027, 6, 7, 12, 30, 9}, "caf\xC3\xA9", "2027/06/07 12:30:09 caf\xC3\xA9\n"},
  };
  for (const LineCase& c : cases) EXPECT_EQ(fatal_line(c.when, c.text), c.line);
}

}  // namespace
}  // namespace korvane::records

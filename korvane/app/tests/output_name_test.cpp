#include "korvane/app/output_name.h"

#include <gtest/gtest.h>

namespace korvane::app {
namespace {

struct NameCase {
  const char* input;
  const char* output;
};

void PrintTo(const NameCase& c, std::ostream* os) { *os << (*c.input ? c.input : "(empty)"); }

class DerivedOutputName : public ::testing::TestWithParam<NameCase> {};

TEST_P(DerivedOutputName, ReplacesTheExtension) {
  EXPECT_EQ(derived_output_name(GetParam().input), GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Names, DerivedOutputName,
    ::testing::Values(NameCase{"data.txt", "data.xlsx"},
                      NameCase{"C:\\in\\data.old.txt", "C:\\in\\data.old.xlsx"},
                      NameCase{"a.tar.gz", "a.tar.xlsx"}, NameCase{"data", "data.xlsx"},
                      NameCase{"data.", "data.xlsx"}, NameCase{".txt", ".xlsx"},
                      NameCase{"in/.hidden", "in/.xlsx"},
                      NameCase{"dir.old\\data", "dir.old\\data.xlsx"},
                      NameCase{"dir.old/data", "dir.old/data.xlsx"},
                      NameCase{"C:data.txt", "C:data.xlsx"},
                      NameCase{"report.xlsx", "report.xlsx"}, NameCase{"", ".xlsx"},
                      NameCase{"dir/", "dir/.xlsx"}));

}  // namespace
}  // namespace korvane::app

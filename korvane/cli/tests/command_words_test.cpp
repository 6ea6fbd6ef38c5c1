#include "korvane/cli/command_words.h"

#include <gtest/gtest.h>

namespace korvane::cli {
namespace {

struct SplitCase {
  const char* line;
  std::vector<std::string> words;
};

class SplitCommandWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandWords, GivesTheWords) {
  EXPECT_EQ(split_command_words(GetParam().line), GetParam().words) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SplitCommandWords,
    ::testing::Values(
        SplitCase{"", {}},
        SplitCase{" \t  ", {}},
        SplitCase{"korvane", {"korvane"}},
        SplitCase{"  korvane   -i\ta.txt  ", {"korvane", "-i", "a.txt"}},
        // Quotes group blanks and are dropped, also in the middle of a word.
        SplitCase{"\"C:\\Program Files\\k.exe\" -i x", {"C:\\Program Files\\k.exe", "-i", "x"}},
        SplitCase{"a\"b c\"d e", {"ab cd", "e"}},
        SplitCase{"\"\"", {""}},
        SplitCase{"k \"\" x", {"k", "", "x"}},
        SplitCase{"k \"open", {"k", "open"}},
        SplitCase{"k \"tab\tinside\"", {"k", "tab\tinside"}},
        // Backslashes count only before a double quote.
        SplitCase{"a\\b\\\\c", {"a\\b\\\\c"}},
        SplitCase{"C:\\dir\\ x", {"C:\\dir\\", "x"}},
        SplitCase{"a\\\"b", {"a\"b"}},          // 1 backslash: a literal quote
        SplitCase{"a\\\\\"b c\"", {"a\\b c"}},  // 2: one backslash, quote toggles
        SplitCase{"a\\\\\\\"b c", {"a\\\"b", "c"}},  // 3: one backslash and a quote
        SplitCase{"\"a\\\" b\"", {"a\" b"}},    // escaped quote inside quotes
        SplitCase{"\"dir\\\\\" x", {"dir\\", "x"}},
        // A doubled quote inside quotes gives one quote and ends the quoting.
        SplitCase{"\"a\"\"b c\"", {"a\"b", "c"}},
        SplitCase{"\"a\"\" b\"", {"a\"", "b"}},
        SplitCase{"\"\"\"\"", {"\""}},
        SplitCase{"\"\"\"\"\"\" x", {"\"\"", "x"}},
        // Outside quotes two quotes are an empty quoted part.
        SplitCase{"a\"\"b", {"ab"}},
        // Text outside ASCII passes through untouched.
        SplitCase{"\"d\xc3\xa9j\xc3\xa0 vu.txt\" \xe2\x82\xac", {"d\xc3\xa9j\xc3\xa0 vu.txt", "\xe2\x82\xac"}}));

}  // namespace
}  // namespace korvane::cli

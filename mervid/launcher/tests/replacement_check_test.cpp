// The stamps and lookups of the replacement check, the check-file setting,
// and the test of an attempt.
#include "mervid/launcher/replacement_check.h"

#include <gtest/gtest.h>

#include <ctime>

#include "mervid/launcher/stamps.h"
#include "mervid/platform/directory_search.h"
#include "mervid/platform/file_name.h"
#include "mervid/testing/test_folder.h"

namespace mervid::launcher {
namespace {

using testing::TestFolder;

// The local time of `unix_seconds` as the stamp writes it.
std::string local_stamp(std::time_t unix_seconds) {
  // localtime returns a pointer to storage that later calls may overwrite, so the value is copied
  // at once.
  std::tm local = *std::localtime(&unix_seconds);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d %H:%M:%S", &local);
  return text;
}

TEST(Stamp, IsTheLocalLastWriteTimeWithTheSecondsCut) {
  TestFolder folder;
  folder.write("PROG.EXE", "program");
  // With 999 milliseconds any rounding would move the stamp on to the next second, 1710000000.
  testing::set_last_write(folder.file("PROG.EXE"), 1709999999, 999);
  EXPECT_EQ(look_up_stamp(folder.file("PROG.EXE")), local_stamp(1709999999));
  // Eight digits of date, a blank and eight characters of time make 17.
  EXPECT_EQ(look_up_stamp(folder.file("PROG.EXE"))->size(), 17u);
  // A missing file gives no stamp at all, not an empty text.
  EXPECT_EQ(look_up_stamp(folder.file("MISSING.EXE")), std::nullopt);
}

TEST(Stamp, ComesFromTheFirstEntryThatTheLookupFinds) {
  TestFolder folder;
  folder.write("A.EXE", "a");
  testing::set_last_write(folder.file("A.EXE"), 1700000000);
  const std::vector<platform::DirectoryEntry> entries =
      platform::search_directory(folder.file("*.EXE"));
  ASSERT_EQ(entries.size(), 1u);
  folder.write("B.EXE", "b");
  // B.EXE gets another time than A.EXE, so the two stamps differ and it matters which entry is
  // used. Which one comes first is left to the directory search, so the expected stamp is taken
  // from its own first entry.
  testing::set_last_write(folder.file("B.EXE"), 1600000000);
  const std::vector<platform::DirectoryEntry> both =
      platform::search_directory(folder.file("?.EXE"));
  ASSERT_EQ(both.size(), 2u);
  EXPECT_EQ(look_up_stamp(folder.file("?.EXE")), stamp_of(both.front()));
  // A name ending in the separator looks in that folder.
  EXPECT_EQ(platform::search_directory(folder.path() + platform::kPathSeparator).size(), 2u);
}

struct SettingCase {
  const char* line;
  bool set;
};

class CheckFileSetting : public ::testing::TestWithParam<SettingCase> {};

TEST_P(CheckFileSetting, IsSetByAnyCharacterButBlanksTabsAndLineEnds) {
  EXPECT_EQ(check_file_is_set(GetParam().line), GetParam().set);
}

// A form feed counts as a character that sets the check file, although CR, LF, tabs and blanks do
// not.
INSTANTIATE_TEST_SUITE_P(
    Lines, CheckFileSetting,
    ::testing::Values(SettingCase{"", false}, SettingCase{"   ", false},
                      SettingCase{"\t \t", false}, SettingCase{" \r\n\t ", false},
                      SettingCase{"done.txt", true}, SettingCase{" done.txt", true},
                      SettingCase{"\tx\t", true}, SettingCase{"*", true},
                      SettingCase{"\f", true}));

// `found` is whether the program file is there after the script, `check_set` whether a check file
// is asked for, and `check_found` whether its lookup had a result; `failed` is the expected
// verdict.
struct AttemptCase {
  const char* label;
  const char* before;
  const char* after;
  bool found;
  bool check_set;
  bool check_found;
  bool failed;
};

class Attempt : public ::testing::TestWithParam<AttemptCase> {};

TEST_P(Attempt, FailsUnlessTheProgramFileWasReplacedAndTheCheckFileIsThere) {
  const AttemptCase& c = GetParam();
  AttemptResult attempt;
  attempt.CSTAMPBEFORE = c.before;
  attempt.CSTAMPAFTER = c.after;
  attempt.program_file_found = c.found;
  attempt.LCHECK = c.check_set;
  // An entry stands for a check file that was found; without one the list stays empty.
  if (c.check_found) attempt.ACHECK.push_back({"done.txt", 0, {}, 0});
  EXPECT_EQ(attempt_failed(attempt), c.failed);
}

// Three conditions must hold together: the program file is there, its stamp differs from the one
// before, and a check file that is set was found. In "RemovedAfterAnEarlierChange" the stamps
// differ, 20240101 against 20240310, yet the attempt fails because the file is gone.
// "CreatedByTheScript" passes, since an empty stamp before differs from the one after.
INSTANTIATE_TEST_SUITE_P(
    Cases, Attempt,
    ::testing::Values(
        AttemptCase{"Replaced", "20240101 00:00:00", "20240310 12:00:00", true, false, false, false},
        AttemptCase{"SameStamp", "20240101 00:00:00", "20240101 00:00:00", true, false, false, true},
        AttemptCase{"BothEmpty", "", "", false, false, false, true},
        AttemptCase{"CreatedByTheScript", "", "20240310 12:00:00", true, false, false, false},
        // The stamp kept from before differs, but the file is gone.
        AttemptCase{"RemovedByTheScript", "20240101 00:00:00", "", false, false, false, true},
        AttemptCase{"RemovedAfterAnEarlierChange", "20240101 00:00:00", "20240310 12:00:00",
                    false, false, false, true},
        AttemptCase{"CheckFileMissing", "20240101 00:00:00", "20240310 12:00:00", true, true,
                    false, true},
        AttemptCase{"CheckFileThere", "20240101 00:00:00", "20240310 12:00:00", true, true, true,
                    false},
        AttemptCase{"CheckFileWithoutReplacement", "20240101 00:00:00", "20240101 00:00:00", true,
                    true, true, true}),
    [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace mervid::launcher

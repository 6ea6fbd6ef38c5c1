#include "mervid/platform/directory_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

#include "mervid/platform/file_name.h"
#include "mervid/platform/program_path.h"
#include "mervid/testing/test_folder.h"

namespace mervid::platform {
namespace {

using testing::TestFolder;

std::vector<std::string> names(const std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> found;
  for (const DirectoryEntry& entry : entries) found.push_back(entry.name);
  std::sort(found.begin(), found.end());  // the order is the system's
  return found;
}

class DirectorySearch : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.write("abc.txt", "12345");
    folder_.write("abd.txt", "");
    folder_.write("a.txt", "1");
    folder_.write("readme", "no extension");
    folder_.write("prog.exe", "MZ");
    folder_.make_folder("sub.txt");
    folder_.write(std::string("sub.txt") + kPathSeparator + "inner.txt", "x");
  }
  TestFolder folder_;
};

TEST_F(DirectorySearch, FindsOneFileByNameWithItsSize) {
  auto entries = search_directory(folder_.file("abc.txt"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].name, "abc.txt");
  EXPECT_EQ(entries[0].size, 5u);
  EXPECT_EQ(entries[0].attributes & (kAttributeDirectory | kAttributeHidden | kAttributeSystem),
            0u);
}

struct PatternCase {
  const char* label;
  const char* pattern;
  std::vector<std::string> found;
};

class DirectorySearchPattern : public DirectorySearch,
                               public ::testing::WithParamInterface<PatternCase> {};

TEST_P(DirectorySearchPattern, ListsTheOrdinaryFilesItMatches) {
  std::string pattern = GetParam().pattern;
  std::replace(pattern.begin(), pattern.end(), '/', kPathSeparator);
  EXPECT_EQ(names(search_directory(folder_.file(pattern))), GetParam().found);
}

const std::vector<std::string> kAllFiles = {"a.txt", "abc.txt", "abd.txt", "prog.exe", "readme"};

INSTANTIATE_TEST_SUITE_P(
    Cases, DirectorySearchPattern,
    ::testing::Values(
        PatternCase{"StarDotExtension", "*.txt", {"a.txt", "abc.txt", "abd.txt"}},
        PatternCase{"QuestionMarkIsOneCharacter", "ab?.txt", {"abc.txt", "abd.txt"}},
        PatternCase{"StarDotStarTakesNamesWithoutDot", "*.*", kAllFiles},
        PatternCase{"Star", "*", kAllFiles},
        PatternCase{"PrefixStar", "ab*", {"abc.txt", "abd.txt"}},
        PatternCase{"NoMatch", "*.ini", {}},
        PatternCase{"MissingName", "missing.txt", {}},
        PatternCase{"DirectoryIsPassedOver", "sub.txt", {}},
        PatternCase{"PatternInSubfolder", "sub.txt/*.*", {"inner.txt"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(DirectorySearch, FolderNameWithSeparatorListsItsFiles) {
  EXPECT_EQ(names(search_directory(folder_.path() + kPathSeparator)), kAllFiles);
  EXPECT_TRUE(search_directory(folder_.file("nofolder") + kPathSeparator).empty());
}

TEST_F(DirectorySearch, EmptyNameListsTheWorkingDirectory) {
  testing::WorkingDirectoryGuard guard;
  ASSERT_TRUE(change_working_directory(folder_.path()));
  EXPECT_EQ(names(search_directory("")), kAllFiles);
  EXPECT_TRUE(ordinary_file_exists("prog.exe"));
}

TEST_F(DirectorySearch, ExistenceTestCountsOrdinaryFilesOnly) {
  EXPECT_TRUE(ordinary_file_exists(folder_.file("readme")));
  EXPECT_FALSE(ordinary_file_exists(folder_.file("sub.txt")));
  EXPECT_FALSE(ordinary_file_exists(folder_.file("missing")));
  EXPECT_FALSE(ordinary_file_exists(folder_.file("nofolder") + kPathSeparator + "readme"));
}

TEST_F(DirectorySearch, ReadOnlyFilesCount) {
  testing::make_read_only(folder_.file("a.txt"));
  auto entries = search_directory(folder_.file("a.txt"));
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_NE(entries[0].attributes & kAttributeReadOnly, 0u);
}

#ifdef _WIN32
TEST_F(DirectorySearch, HiddenAndSystemFilesArePassedOver) {
  testing::make_hidden(folder_.file("abc.txt"));
  testing::make_system(folder_.file("abd.txt"));
  EXPECT_EQ(names(search_directory(folder_.file("*.txt"))), std::vector<std::string>{"a.txt"});
  EXPECT_FALSE(ordinary_file_exists(folder_.file("abc.txt")));
  EXPECT_FALSE(ordinary_file_exists(folder_.file("abd.txt")));
}

TEST_F(DirectorySearch, DriveNameWithColonListsItsWorkingDirectory) {
  testing::WorkingDirectoryGuard guard;
  ASSERT_TRUE(change_working_directory(folder_.path()));
  std::string drive = folder_.path().substr(0, 2);  // "C:"
  ASSERT_EQ(drive[1], ':');
  EXPECT_EQ(names(search_directory(drive)), kAllFiles);
}
#else
TEST_F(DirectorySearch, DotNamesAreHidden) {
  folder_.write(".hidden.txt", "x");
  EXPECT_EQ(names(search_directory(folder_.file("*.txt"))),
            (std::vector<std::string>{"a.txt", "abc.txt", "abd.txt"}));
  EXPECT_FALSE(ordinary_file_exists(folder_.file(".hidden.txt")));
}
#endif

// The stamp is the local time of the last write, its seconds cut: a write at
// 59.9 seconds is not rounded into the next minute, nor the next day.
TEST_F(DirectorySearch, LastWriteIsLocalTimeWithSecondsCut) {
  const std::int64_t when = 1612137599;  // 2021-01-31 23:59:59 UTC
  testing::set_last_write(folder_.file("prog.exe"), when, 900);
  auto entries = search_directory(folder_.file("prog.exe"));
  ASSERT_EQ(entries.size(), 1u);
  std::time_t seconds = static_cast<std::time_t>(when);
  std::tm local = *std::localtime(&seconds);
  LocalDateTime expected{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                         local.tm_hour,        local.tm_min,     local.tm_sec};
  EXPECT_EQ(entries[0].last_write, expected);
}

}  // namespace
}  // namespace mervid::platform

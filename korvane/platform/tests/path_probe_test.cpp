#include "korvane/platform/path_probe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace korvane::platform {
namespace {

namespace fs = std::filesystem;

fs::path from_utf8(const std::string& text) { return fs::path(std::u8string(text.begin(), text.end())); }

std::string to_utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class PathProbeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    root_ = fs::temp_directory_path() / (std::string("korvane-probe-") + test);
    fs::remove_all(root_);
    fs::create_directories(root_ / "folder");
    std::ofstream(root_ / "file.xlsx") << "x";
  }
  void TearDown() override { fs::remove_all(root_); }

  std::string name(const std::string& relative) const {
    return to_utf8(root_ / from_utf8(relative));
  }

  fs::path root_;
};

TEST_F(PathProbeTest, FilesAndFoldersArePresent) {
  EXPECT_EQ(probe_path(name("file.xlsx")), PathPresence::Present);
  EXPECT_EQ(probe_path(name("folder")), PathPresence::Present);
}

TEST_F(PathProbeTest, MissingFileOrFolderIsAbsent) {
  EXPECT_EQ(probe_path(name("missing.xlsx")), PathPresence::Absent);
  EXPECT_EQ(probe_path(name("nofolder/out.xlsx")), PathPresence::Absent);
  EXPECT_EQ(probe_path(name("file.xlsx/out.xlsx")), PathPresence::Absent);
}

TEST_F(PathProbeTest, NamesOutsideAsciiAreLookedUpAsThemselves) {
  const std::string unicode = "d\xc3\xa9j\xc3\xa0-\xd0\xb6\xe2\x82\xac.xlsx";
  EXPECT_EQ(probe_path(name(unicode)), PathPresence::Absent);
  std::ofstream(from_utf8(name(unicode))) << "x";
  EXPECT_EQ(probe_path(name(unicode)), PathPresence::Present);
}

TEST_F(PathProbeTest, RejectedNameCountsAsPresent) {
#ifdef _WIN32
  EXPECT_EQ(probe_path(name("bad<name>.xlsx")), PathPresence::Present);
#else
  EXPECT_EQ(probe_path(name(std::string(300, 'n') + ".xlsx")), PathPresence::Present);
#endif
}

}  // namespace
}  // namespace korvane::platform

#include "korvane/platform/output_file.h"

#include <gtest/gtest.h>

#include "korvane/platform/tests/test_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "korvane/platform/wide_text.h"
#else
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane::platform {
namespace {

using testing::read_text;
using testing::TestFolder;
using testing::write_text;

bool starts_with(const std::string& text, const std::string& start) {
  return text.rfind(start, 0) == 0;
}

class OutputFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<OutputFile> create(const std::string& path) {
    error_.clear();
    return OutputFile::create(path, error_);
  }
  TestFolder folder_;
  std::string error_;
};

TEST_F(OutputFileTest, CommitCreatesOrReplacesTheTarget) {
  for (bool existed : {false, true}) {
    std::string path = folder_.file("out.xlsx");
    if (existed) write_text(path, std::string(5000, 'o'));
    auto file = create(path);
    ASSERT_TRUE(file) << error_;
    ASSERT_TRUE(file->write("new "));
    ASSERT_TRUE(file->write(std::string(100'000, 'n')));
    if (existed) {
      EXPECT_EQ(read_text(path), std::string(5000, 'o')) << "target changed before commit";
    }
    ASSERT_TRUE(file->commit()) << file->error();
    file.reset();
    EXPECT_EQ(read_text(path), "new " + std::string(100'000, 'n'));
    EXPECT_EQ(folder_.entry_count(), 1u) << "temporary file left behind";
  }
}

TEST_F(OutputFileTest, AbandonedWriteKeepsTheTargetAndRemovesTheTemporaryFile) {
  std::string old_path = folder_.file("old.xlsx");
  write_text(old_path, "old content");
  std::string new_path = folder_.file("never.xlsx");
  {
    auto replacing = create(old_path);
    auto creating = create(new_path);
    ASSERT_TRUE(replacing && creating) << error_;
    ASSERT_TRUE(replacing->write("half of the new"));
    ASSERT_TRUE(creating->write("nothing"));
    EXPECT_EQ(folder_.entry_count(), 3u);
  }
  EXPECT_EQ(read_text(old_path), "old content");
  EXPECT_EQ(folder_.entry_count(), 1u);
}

TEST_F(OutputFileTest, UnwritableTargetsGiveOpenErrorsAndLeaveNothing) {
  std::string directory = folder_.file("a_folder.xlsx");
  std::filesystem::create_directory(testing::from_utf8(directory));
  for (const std::string& path : {folder_.file("missing/out.xlsx"), directory, std::string()}) {
    EXPECT_FALSE(create(path)) << path;
    EXPECT_TRUE(starts_with(error_, "open " + path + ": ")) << error_;
    EXPECT_GT(error_.size(), ("open " + path + ": ").size()) << "no system message";
  }
  EXPECT_EQ(folder_.entry_count(), 1u);
  EXPECT_TRUE(std::filesystem::is_directory(testing::from_utf8(directory)));
}

// Something that appears at the path while the file is written keeps the
// commit from replacing it.
TEST_F(OutputFileTest, TargetThatCannotBeReplacedAtCommitGivesOpenError) {
  std::string path = folder_.file("late.xlsx");
#ifdef _WIN32
  write_text(path, "kept");
#endif
  auto file = create(path);
  ASSERT_TRUE(file) << error_;
  ASSERT_TRUE(file->write("new content"));
#ifdef _WIN32
  // Another program opens the target and lets others read and write it, but
  // not delete or replace it.
  HANDLE holder = CreateFileW(to_wide(path).c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
#else
  std::filesystem::create_directory(testing::from_utf8(path));
  write_text(path + "/inside", "kept");
#endif
  EXPECT_FALSE(file->commit());
  EXPECT_TRUE(starts_with(file->error(), "open " + path + ": ")) << file->error();
  file.reset();
#ifdef _WIN32
  CloseHandle(holder);
  EXPECT_EQ(read_text(path), "kept");
#else
  EXPECT_EQ(read_text(path + "/inside"), "kept");
#endif
  EXPECT_EQ(folder_.entry_count(), 1u) << "temporary file left behind";
}

#ifdef _WIN32
TEST_F(OutputFileTest, TargetHeldOpenByAnotherProgramGivesOpenError) {
  std::string path = folder_.file("locked.xlsx");
  write_text(path, "kept");
  HANDLE holder = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(holder, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(create(path));
  EXPECT_TRUE(starts_with(error_, "open " + path + ": ")) << error_;
  CloseHandle(holder);
  EXPECT_EQ(read_text(path), "kept");
  EXPECT_EQ(folder_.entry_count(), 1u);
}

TEST_F(OutputFileTest, ReadOnlyTargetGivesOpenError) {
  std::string path = folder_.file("readonly.xlsx");
  write_text(path, "kept");
  ASSERT_TRUE(SetFileAttributesW(to_wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
  HANDLE writable = CreateFileW(to_wide(path).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (writable != INVALID_HANDLE_VALUE) {
    // Wine run by the superuser maps the attribute to permissions that do not bind.
    CloseHandle(writable);
    SetFileAttributesW(to_wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
    GTEST_SKIP() << "the read-only attribute does not bind here";
  }
  EXPECT_FALSE(create(path));
  EXPECT_TRUE(starts_with(error_, "open " + path + ": ")) << error_;
  SetFileAttributesW(to_wide(path).c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(read_text(path), "kept");
}
#else
mode_t mode_of(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

TEST_F(OutputFileTest, NewFileHasOrdinaryPermissionsAndReplacementKeepsTheOld) {
  mode_t saved_mask = umask(022);
  std::string fresh = folder_.file("fresh.xlsx");
  std::string existing = folder_.file("existing.xlsx");
  write_text(existing, "old");
  chmod(existing.c_str(), 0640);
  for (const std::string& path : {fresh, existing}) {
    auto file = create(path);
    ASSERT_TRUE(file && file->write("x") && file->commit()) << error_;
  }
  umask(saved_mask);
  EXPECT_EQ(mode_of(fresh), 0644u);
  EXPECT_EQ(mode_of(existing), 0640u);
}

TEST_F(OutputFileTest, ReadOnlyTargetGivesOpenError) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not bind the superuser";
  std::string path = folder_.file("readonly.xlsx");
  write_text(path, "kept");
  chmod(path.c_str(), 0444);
  EXPECT_FALSE(create(path));
  EXPECT_EQ(error_, "open " + path + ": Permission denied");
  EXPECT_EQ(read_text(path), "kept");
}

// An output name that is a symbolic link (of any form, in a chain, or
// dangling) replaces the file that the links lead to and keeps every link.
TEST_F(OutputFileTest, SymbolicLinkKeepsTheLinkAndReplacesItsTarget) {
  std::filesystem::create_directory(folder_.path() / "real");
  const std::string target = folder_.file("real/book.xlsx");
  const struct {
    const char* label;
    std::vector<std::pair<std::string, std::string>> links;  // name, what it points at
    bool target_exists;
  } cases[] = {
      {"relative link", {{"out.xlsx", "real/book.xlsx"}}, true},
      {"absolute link", {{"out.xlsx", target}}, true},
      {"chain of links", {{"out.xlsx", "middle.xlsx"}, {"middle.xlsx", "real/../real/book.xlsx"}}, true},
      {"dangling link", {{"out.xlsx", "real/book.xlsx"}}, false},
  };
  for (const auto& c : cases) {
    std::filesystem::remove(testing::from_utf8(target));
    if (c.target_exists) {
      write_text(target, "old");
      chmod(target.c_str(), 0640);
    }
    for (const auto& [name, points_at] : c.links) {
      ASSERT_EQ(symlink(points_at.c_str(), folder_.file(name).c_str()), 0) << c.label;
    }
    auto file = create(folder_.file("out.xlsx"));
    ASSERT_TRUE(file && file->write("new") && file->commit()) << c.label << ": " << error_;
    file.reset();
    for (const auto& [name, points_at] : c.links) {
      EXPECT_TRUE(std::filesystem::is_symlink(folder_.path() / name)) << c.label << ": " << name;
      std::filesystem::remove(folder_.path() / name);
    }
    EXPECT_EQ(read_text(target), "new") << c.label;
    if (c.target_exists) {
      EXPECT_EQ(mode_of(target), 0640u) << c.label;
    }
    EXPECT_EQ(folder_.entry_count(), 1u) << c.label << ": temporary file left behind";
  }
}

TEST_F(OutputFileTest, LinkToADeviceWritesIntoTheDeviceAndKeepsBoth) {
  const std::string link = folder_.file("out.xlsx");
  ASSERT_EQ(symlink("/dev/null", link.c_str()), 0);
  auto file = create(link);
  ASSERT_TRUE(file && file->write(std::string(100'000, 'x')) && file->commit()) << error_;
  file.reset();
  EXPECT_TRUE(std::filesystem::is_symlink(testing::from_utf8(link)));
  EXPECT_TRUE(std::filesystem::is_character_file("/dev/null"));
  EXPECT_EQ(folder_.entry_count(), 1u);
}

TEST_F(OutputFileTest, LinkThatLeadsToItselfGivesOpenError) {
  const std::string link = folder_.file("loop.xlsx");
  ASSERT_EQ(symlink("loop.xlsx", link.c_str()), 0);
  EXPECT_FALSE(create(link));
  EXPECT_EQ(error_, "open " + link + ": Too many levels of symbolic links");
  EXPECT_TRUE(std::filesystem::is_symlink(testing::from_utf8(link)));
}

// A file-size limit makes the write fail as a full disk would.
TEST_F(OutputFileTest, FailedWriteReportsAndKeepsTheTarget) {
  std::string path = folder_.file("big.xlsx");
  write_text(path, "old");
  auto file = create(path);
  ASSERT_TRUE(file) << error_;
  struct rlimit saved {};
  getrlimit(RLIMIT_FSIZE, &saved);
  struct rlimit small = saved;
  small.rlim_cur = 4096;
  auto previous_handler = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  bool written = file->write(std::string(10'000, 'w'));
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, previous_handler);
  EXPECT_FALSE(written);
  EXPECT_EQ(file->error(), "write " + path + ": File too large");
  EXPECT_FALSE(file->commit());
  file.reset();
  EXPECT_EQ(read_text(path), "old");
  EXPECT_EQ(folder_.entry_count(), 1u);
}
#endif

}  // namespace
}  // namespace korvane::platform

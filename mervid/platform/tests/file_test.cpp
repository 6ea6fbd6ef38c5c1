#include "mervid/platform/file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mervid/platform/file_name.h"
#include "mervid/testing/test_folder.h"

namespace mervid::platform {
namespace {

using testing::TestFolder;

std::string read_all(File& file) {
  std::string bytes;
  char buffer[7];  // small, so that reads continue where the last one stopped
  for (;;) {
    Transfer got = file.read(buffer, sizeof buffer);
    EXPECT_EQ(got.error, kNoError);
    if (got.bytes == 0) return bytes;
    bytes.append(buffer, got.bytes);
  }
}

TEST(FileOpen, ReadsAnExistingFileWhole) {
  TestFolder folder;
  folder.write("state.log", "2,Start\r\nmore lines\r\n");
  OpenResult opened = File::open_for_reading(folder.file("state.log"));
  ASSERT_TRUE(opened);
  EXPECT_TRUE(opened.file.is_open());
  EXPECT_EQ(read_all(opened.file), "2,Start\r\nmore lines\r\n");
}

// The error numbers that the launcher's alerts and records see, for each of
// its three ways of opening.
struct FailureCase {
  const char* label;
  const char* name;  // in the test folder; "" for the empty name itself
  int mode;          // 0 reading, 1 create, 2 update
  SystemError error;
};

OpenResult open_in_mode(const std::string& name, int mode) {
  switch (mode) {
    case 0:
      return File::open_for_reading(name);
    case 1:
      return File::create_unshared(name);
    default:
      return File::open_for_update(name);
  }
}

class FileOpenFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(FileOpenFailure, GivesTheWindowsErrorNumber) {
  const FailureCase& c = GetParam();
  TestFolder folder;
  folder.make_folder("folder");
  folder.write("plain.txt", "x");
  std::string name = *c.name ? folder.file(c.name) : "";
  OpenResult opened = open_in_mode(name, c.mode);
  EXPECT_FALSE(opened);
  EXPECT_FALSE(opened.file.is_open());
  EXPECT_EQ(opened.error, c.error);
}

const std::string kInMissingFolder = testing::path_in("nofolder", "file.txt");
const std::string kUnderAFile = testing::path_in("plain.txt", "file.txt");

INSTANTIATE_TEST_SUITE_P(
    Cases, FileOpenFailure,
    ::testing::Values(
        FailureCase{"ReadMissingFile", "missing.txt", 0, kErrorFileNotFound},
        FailureCase{"ReadInMissingFolder", kInMissingFolder.c_str(), 0, kErrorPathNotFound},
        FailureCase{"ReadUnderAFile", kUnderAFile.c_str(), 0, kErrorPathNotFound},
        FailureCase{"ReadDirectory", "folder", 0, kErrorAccessDenied},
        FailureCase{"ReadEmptyName", "", 0, kErrorPathNotFound},
        FailureCase{"CreateInMissingFolder", kInMissingFolder.c_str(), 1, kErrorPathNotFound},
        FailureCase{"CreateOverDirectory", "folder", 1, kErrorAccessDenied},
        FailureCase{"UpdateMissingFile", "missing.txt", 2, kErrorFileNotFound},
        FailureCase{"UpdateInMissingFolder", kInMissingFolder.c_str(), 2, kErrorPathNotFound},
        FailureCase{"UpdateDirectory", "folder", 2, kErrorAccessDenied}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(FileOpen, UpdateNeverCreates) {
  TestFolder folder;
  EXPECT_FALSE(File::open_for_update(folder.file("history.txt")));
  EXPECT_FALSE(folder.exists("history.txt"));
}

TEST(FileOpen, ReadOnlyFileOpensForReadingOnly) {
  TestFolder folder;
  folder.write("locked.txt", "kept");
  testing::make_read_only(folder.file("locked.txt"));
  EXPECT_TRUE(File::open_for_reading(folder.file("locked.txt")));
  if (!testing::read_only_is_enforced(folder.file("locked.txt"))) {
    GTEST_SKIP() << "this system lets the read-only file be written";
  }
  EXPECT_EQ(File::open_for_update(folder.file("locked.txt")).error, kErrorAccessDenied);
  EXPECT_EQ(File::create_unshared(folder.file("locked.txt")).error, kErrorAccessDenied);
  EXPECT_EQ(folder.read("locked.txt"), "kept");
}

TEST(FileCreate, MakesAMissingFileAndEmptiesAnExistingOne) {
  TestFolder folder;
  {
    OpenResult made = File::create_unshared(folder.file("new.log"));
    ASSERT_TRUE(made);
    EXPECT_EQ(made.file.write("fresh").bytes, 5u);
  }
  EXPECT_EQ(folder.read("new.log"), "fresh");

  folder.write("old.log", "a much longer former content");
  {
    OpenResult made = File::create_unshared(folder.file("old.log"));
    ASSERT_TRUE(made);
    EXPECT_EQ(read_all(made.file), "");
    EXPECT_EQ(made.file.write("3").error, kNoError);
  }
  EXPECT_EQ(folder.read("old.log"), "3");
}

TEST(FileUpdate, AppendsAfterTheLastByte) {
  TestFolder folder;
  folder.write("history.txt", "first line");
  {
    OpenResult opened = File::open_for_update(folder.file("history.txt"));
    ASSERT_TRUE(opened);
    SeekResult end = opened.file.seek_to_end();
    EXPECT_EQ(end.error, kNoError);
    EXPECT_EQ(end.position, 10u);
    Transfer written = opened.file.write("+second\r\n");
    EXPECT_EQ(written.bytes, 9u);
    EXPECT_EQ(written.error, kNoError);
  }
  EXPECT_EQ(folder.read("history.txt"), "first line+second\r\n");
}

TEST(FileSeek, ReadsFromAnyPositionCountedFromTheStart) {
  TestFolder folder;
  folder.write("lines.txt", "0123456789");
  OpenResult opened = File::open_for_reading(folder.file("lines.txt"));
  ASSERT_TRUE(opened);
  char buffer[4];
  ASSERT_EQ(opened.file.seek(6), kNoError);
  Transfer got = opened.file.read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, got.bytes), "6789");
  ASSERT_EQ(opened.file.seek(2), kNoError);
  got = opened.file.read(buffer, 3);
  EXPECT_EQ(std::string(buffer, got.bytes), "234");
  ASSERT_EQ(opened.file.seek(10), kNoError);
  got = opened.file.read(buffer, sizeof buffer);
  EXPECT_EQ(got.bytes, 0u);
  EXPECT_EQ(got.error, kNoError);
}

TEST(FileHandle, ClosedAndMovedFilesRefuseWork) {
  TestFolder folder;
  folder.write("a.txt", "a");
  OpenResult opened = File::open_for_update(folder.file("a.txt"));
  ASSERT_TRUE(opened);
  File moved = std::move(opened.file);
  EXPECT_FALSE(opened.file.is_open());
  EXPECT_TRUE(moved.is_open());
  moved.close();
  EXPECT_FALSE(moved.is_open());
  char byte;
  EXPECT_EQ(moved.read(&byte, 1).error, kErrorInvalidHandle);
  EXPECT_EQ(moved.write("x").error, kErrorInvalidHandle);
  EXPECT_EQ(moved.seek(0), kErrorInvalidHandle);
}

#ifndef _WIN32
TEST(FileWrite, FullDiskIsAShortWriteWithError112) {
  OpenResult full = File::open_for_update("/dev/full");
  ASSERT_TRUE(full);
  Transfer written = full.file.write("block");
  EXPECT_LT(written.bytes, 5u);
  EXPECT_EQ(written.error, kErrorDiskFull);
}
#endif

TEST(FileRemove, RemovesAClosedFileAndRefusesOneHeldOrReadOnly) {
  TestFolder folder;
  folder.write("backup.exe", "MZ");
  {
    OpenResult held = File::open_for_reading(folder.file("backup.exe"));
    ASSERT_TRUE(held);
    EXPECT_EQ(remove_file(folder.file("backup.exe")), kErrorSharingViolation);
  }
  EXPECT_TRUE(folder.exists("backup.exe"));
  EXPECT_EQ(remove_file(folder.file("backup.exe")), kNoError);
  EXPECT_FALSE(folder.exists("backup.exe"));
  EXPECT_EQ(remove_file(folder.file("backup.exe")), kErrorFileNotFound);
  EXPECT_EQ(remove_file(folder.file("no folder") + kPathSeparator + "x.exe"), kErrorPathNotFound);

  folder.make_folder("sub");
  EXPECT_EQ(remove_file(folder.file("sub")), kErrorAccessDenied);
  folder.write("kept.exe", "MZ");
  testing::make_read_only(folder.file("kept.exe"));
  if (testing::read_only_is_enforced(folder.file("kept.exe"))) {
    EXPECT_EQ(remove_file(folder.file("kept.exe")), kErrorAccessDenied);
    EXPECT_TRUE(folder.exists("kept.exe"));
  }
}

// Names are bytes: on Windows they reach the file system as code page 437
// characters, elsewhere as themselves.
TEST(FileName, BytesAboveAsciiAreCodePage437Characters) {
  TestFolder folder;
  const std::string name = folder.file("caf\x82 \x9c.txt");
  ASSERT_TRUE(File::create_unshared(name));
#ifdef _WIN32
  std::filesystem::path expected =
      std::filesystem::path(folder.path()) / std::wstring(L"caf\u00e9 \u00a3.txt");
#else
  std::filesystem::path expected(name);
#endif
  EXPECT_TRUE(std::filesystem::exists(expected));
  EXPECT_TRUE(File::open_for_reading(name));
}

}  // namespace
}  // namespace mervid::platform

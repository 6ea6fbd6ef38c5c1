// The input file as the record reader's source, on the real file system.
#include "korvane/platform/input_file.h"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "byte_sources.h"
#include "korvane/records/record_reader.h"

#ifdef _WIN32
#include <windows.h>

#include "korvane/platform/wide_text.h"
#endif

namespace korvane::platform {
namespace {

namespace fs = std::filesystem;

class InputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / (std::string("korvane_input_") + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The UTF-8 name of a file in the test's directory, written with `bytes`.
  std::string write(const std::string& utf8_name, const std::string& bytes) {
    fs::path path = dir_ / fs::path(std::u8string(utf8_name.begin(), utf8_name.end()));
    std::ofstream(path, std::ios::binary) << bytes;
    return name_of(path);
  }
  static std::string name_of(const fs::path& path) {
    std::u8string name = path.u8string();
    return std::string(name.begin(), name.end());
  }

  fs::path dir_;
};

TEST_F(InputFileTest, ReadsTheWholeFileInPieces) {
  std::string bytes;
  for (int i = 0; i < 10000; ++i) bytes.push_back(static_cast<char>(i * 7));
  auto file = InputFile::open(write("data.txt", bytes));
  ASSERT_NE(file, nullptr);
  std::string got;
  char buffer[4096];
  while (true) {
    records::ReadChunk chunk = file->read(buffer, sizeof buffer);
    ASSERT_FALSE(chunk.error) << *chunk.error;
    ASSERT_LE(chunk.count, sizeof buffer);
    if (chunk.count == 0) break;
    got.append(buffer, chunk.count);
  }
  EXPECT_EQ(got, bytes);
}

TEST_F(InputFileTest, OpensByUtf8NameAndFeedsTheReader) {
  auto file = InputFile::open(write("donn\xC3\xA9""es \xE2\x82\xAC.txt",
                                    "\xFF\xFE" + records::testing::utf16le("h\n\"a\r\nb\"\tc\r\n")));
  ASSERT_NE(file, nullptr);
  records::RecordReader reader(*file);
  std::vector<std::string> fields;
  std::string error;
  ASSERT_EQ(reader.next(fields, error), records::ReadOutcome::Record);
  EXPECT_EQ(fields, std::vector<std::string>{"\xEF\xBB\xBFh"});
  ASSERT_EQ(reader.next(fields, error), records::ReadOutcome::Record);
  EXPECT_EQ(fields, (std::vector<std::string>{"a\nb", "c"}));
  EXPECT_EQ(reader.next(fields, error), records::ReadOutcome::EndOfInput);
}

TEST_F(InputFileTest, MissingFileDoesNotOpen) {
  EXPECT_EQ(InputFile::open(name_of(dir_ / "absent.txt")), nullptr);
}

// A directory opens, and its first read fails with the name as given.
TEST_F(InputFileTest, DirectoryFailsAtItsFirstRead) {
  std::string name = name_of(dir_);
  auto file = InputFile::open(name);
  ASSERT_NE(file, nullptr);
  records::RecordReader reader(*file);
  std::vector<std::string> fields;
  std::string error;
  ASSERT_EQ(reader.next(fields, error), records::ReadOutcome::Error);
  std::string prefix = "read " + name + ": ";
  ASSERT_GT(error.size(), prefix.size()) << error;
  EXPECT_EQ(error.substr(0, prefix.size()), prefix);
  EXPECT_EQ(error.find('\n'), std::string::npos);
#ifndef _WIN32
  EXPECT_EQ(error, prefix + "Is a directory");
#endif
}

#ifdef _WIN32
HANDLE open_with(const std::string& name, DWORD access, DWORD share) {
  return CreateFileW(to_wide(name).c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

std::string read_all(InputFile& file) {
  std::string got;
  char buffer[4096];
  for (records::ReadChunk chunk; (chunk = file.read(buffer, sizeof buffer)).count > 0;) {
    got.append(buffer, chunk.count);
  }
  return got;
}

// The program that exported the input may still hold it open for writing or
// deleting; and while the input is read, others may still open it so.
TEST_F(InputFileTest, SharesReadingWritingAndDeletion) {
  const std::string name = write("held.txt", "held bytes");
  for (const DWORD access : {DWORD{GENERIC_WRITE}, DWORD{GENERIC_WRITE | DELETE}, DWORD{DELETE}}) {
    HANDLE holder = open_with(name, access, FILE_SHARE_READ);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << access;
    auto file = InputFile::open(name);
    EXPECT_NE(file, nullptr) << access;
    if (file) EXPECT_EQ(read_all(*file), "held bytes") << access;
    CloseHandle(holder);
  }
  auto file = InputFile::open(name);
  ASSERT_NE(file, nullptr);
  HANDLE writer = open_with(name, GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
  EXPECT_NE(writer, INVALID_HANDLE_VALUE);
  if (writer != INVALID_HANDLE_VALUE) CloseHandle(writer);
}
#endif

}  // namespace
}  // namespace korvane::platform

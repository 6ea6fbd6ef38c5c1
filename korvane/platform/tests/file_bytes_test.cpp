#include "korvane/platform/file_bytes.h"

#include <gtest/gtest.h>

#include "korvane/platform/tests/test_folder.h"

#ifdef _WIN32
#include <windows.h>

#include "korvane/platform/wide_text.h"
#endif

namespace korvane::platform {
namespace {

using testing::TestFolder;

TEST(ReadFileBytes, GivesEveryByte) {
  TestFolder folder;
  std::string content("PK\x03\x04\0\r\n\x1a\xff", 9);
  content += std::string(200'000, 'z');
  std::string path = folder.file("t\xC3\xA9mplate.xlsx");
  testing::write_text(path, content);
  EXPECT_EQ(read_file_bytes(path), content);

  std::string empty = folder.file("empty.xlsx");
  testing::write_text(empty, "");
  EXPECT_EQ(read_file_bytes(empty), std::string());
}

TEST(ReadFileBytes, FailsForWhatIsNoReadableFile) {
  TestFolder folder;
  EXPECT_EQ(read_file_bytes(folder.file("missing.xlsx")), std::nullopt);
  EXPECT_EQ(read_file_bytes(folder.file("missing_dir/x.xlsx")), std::nullopt);
  EXPECT_EQ(read_file_bytes(testing::to_utf8(folder.path())), std::nullopt);
}

#ifdef _WIN32
// The template may be the output too: the file must be closed again. It is
// read while another program holds it open for writing or deleting, as the
// program that saved it may.
TEST(ReadFileBytes, ClosesTheFileAndSharesIt) {
  TestFolder folder;
  std::string path = folder.file("shared.xlsx");
  testing::write_text(path, "abc");
  for (const DWORD access : {DWORD{GENERIC_WRITE}, DWORD{GENERIC_WRITE | DELETE}, DWORD{DELETE}}) {
    HANDLE holder = CreateFileW(to_wide(path).c_str(), access, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE) << access;
    EXPECT_EQ(read_file_bytes(path), "abc") << access;
    CloseHandle(holder);
  }

  HANDLE exclusive = CreateFileW(to_wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                                 OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  EXPECT_NE(exclusive, INVALID_HANDLE_VALUE) << "still held open";
  if (exclusive != INVALID_HANDLE_VALUE) CloseHandle(exclusive);
}
#endif

}  // namespace
}  // namespace korvane::platform

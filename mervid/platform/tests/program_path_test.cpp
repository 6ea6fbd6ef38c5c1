#include "mervid/platform/program_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "mervid/platform/file_name.h"
#include "mervid/testing/test_folder.h"

namespace mervid::platform {
namespace {

TEST(ProgramPath, IsTheFullPathOfThisProgram) {
  std::string path = running_program_path();
  size_t separator = path.rfind(kPathSeparator);
  ASSERT_NE(separator, std::string::npos);
  std::string name = path.substr(separator + 1);
#ifdef _WIN32
  EXPECT_EQ(name, "mervid_platform_system_test.exe");
  EXPECT_EQ(path.substr(1, 2), ":\\");
#else
  EXPECT_EQ(name, "mervid_platform_system_test");
  EXPECT_EQ(path[0], '/');
#endif
  EXPECT_TRUE(std::filesystem::is_regular_file(path));
}

TEST(WorkingDirectory, ChangesToAFolderGivenWithItsSeparator) {
  testing::TestFolder folder;
  testing::WorkingDirectoryGuard guard;
  ASSERT_TRUE(change_working_directory(folder.path() + kPathSeparator));
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path()));
}

TEST(WorkingDirectory, RefusedChangeKeepsTheFolder) {
  testing::TestFolder folder;
  testing::WorkingDirectoryGuard guard;
  auto before = std::filesystem::current_path();
  EXPECT_FALSE(change_working_directory(folder.file("missing")));
  EXPECT_FALSE(change_working_directory(""));
  EXPECT_EQ(std::filesystem::current_path(), before);
}

}  // namespace
}  // namespace mervid::platform

// The script run: exactly the named batch file runs, whatever its folder is
// called, with the launcher's working directory, environment and standard
// handles, and is waited for until it ends.
#include "mervid/platform/process.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#endif

#include "mervid/platform/file_name.h"
#include "mervid/platform/program_path.h"
#include "mervid/testing/test_folder.h"
#include "mervid/testing/test_script.h"

namespace mervid::platform {
namespace {

using testing::TestFolder;
using testing::TestScript;

// A file's content without its line end, as a script's echo leaves it.
std::string first_line(const TestFolder& folder, const std::string& name) {
  std::string text = folder.read(name);
  size_t end = text.find_first_of("\r\n");
  std::string line = end == std::string::npos ? text : text.substr(0, end);
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

TEST(ScriptRun, WaitsUntilTheScriptHasEnded) {
  TestFolder folder;
  TestScript().wait_seconds(2).create(folder.file("done.txt"), "done").write_to(
      folder.file("mervid.bat"));
  EXPECT_TRUE(run_script_and_wait(folder.file("mervid.bat")));
  ASSERT_TRUE(folder.exists("done.txt"));
  EXPECT_EQ(first_line(folder, "done.txt"), "done");
}

TEST(ScriptRun, ScriptHasTheWorkingDirectoryAndEnvironmentOfTheLauncher) {
  TestFolder folder;
  folder.make_folder("work");
  TestScript()
      .command("cd >\"" + folder.file("cwd.txt") + "\"", "pwd -P >'" + folder.file("cwd.txt") + "'")
      .command("echo %MERVID_PROBE%>\"" + folder.file("env.txt") + "\"",
               "echo \"$MERVID_PROBE\" >'" + folder.file("env.txt") + "'")
      .write_to(folder.file("mervid.bat"));
  testing::WorkingDirectoryGuard guard;
  const std::string work = folder.file("work");
  ASSERT_TRUE(change_working_directory(work));
#ifdef _WIN32
  SetEnvironmentVariableW(L"MERVID_PROBE", L"probe value");
#else
  setenv("MERVID_PROBE", "probe value", 1);
#endif
  run_script_and_wait(folder.file("mervid.bat"));
#ifdef _WIN32
  SetEnvironmentVariableW(L"MERVID_PROBE", nullptr);
#else
  unsetenv("MERVID_PROBE");
#endif
  EXPECT_EQ(first_line(folder, "env.txt"), "probe value");
  EXPECT_TRUE(std::filesystem::equivalent(first_line(folder, "cwd.txt"), work));
}

TEST(ScriptRun, ExitStatusAndMissingScriptAreNoFailureOfTheStart) {
  TestFolder folder;
  TestScript().command("exit /b 3", "exit 3").write_to(folder.file("mervid.bat"));
  EXPECT_TRUE(run_script_and_wait(folder.file("mervid.bat")));
  // The interpreter starts, finds no script and ends.
  EXPECT_TRUE(run_script_and_wait(folder.file("missing.bat")));
}

// Folders whose names would lead elsewhere if the script's path were
// handed over unquoted, or if the interpreter stripped its quotes: a blank
// splits it, "&" runs its first part as a command, "(" and ")" make the
// interpreter take the quotes away.
struct FolderCase {
  const char* label;
  const char* folder;
  const char* first_word;
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << '"' << c.folder << '"'; }

class ScriptInFolder : public ::testing::TestWithParam<FolderCase> {};

TEST_P(ScriptInFolder, RunsExactlyThatScript) {
  TestFolder base;
  base.make_folder(GetParam().folder);
  testing::plant_decoys(base.path(), GetParam().first_word);
  const std::string folder = base.file(GetParam().folder);
  const std::string marker = folder + kPathSeparator + "ran.txt";
  TestScript().create(marker, "the script").write_to(folder + kPathSeparator + "mervid.bat");

  EXPECT_TRUE(run_script_and_wait(folder + kPathSeparator + "mervid.bat"));
  EXPECT_TRUE(base.exists(std::string(GetParam().folder) + kPathSeparator + "ran.txt"));
  EXPECT_FALSE(testing::decoy_ran(base.path()));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, ScriptInFolder,
    ::testing::Values(FolderCase{"Blank", "Program Files", "Program"},
                      FolderCase{"Parentheses", "Program Files (x86)", "Program"},
                      FolderCase{"Ampersand", "Tom & Jerry", "Tom"},
                      FolderCase{"AmpersandWithoutBlank", "Tom&Jerry", "Tom"},
                      FolderCase{"AtAndCaret", "Tom @ Jerry ^ (2)", "Tom"}),
    [](const auto& info) { return std::string(info.param.label); });

// The launcher's standard handles, replaced for one script run.
class StandardHandles {
 public:
#ifdef _WIN32
  StandardHandles(HANDLE input, HANDLE output, HANDLE error)
      : saved_{GetStdHandle(STD_INPUT_HANDLE), GetStdHandle(STD_OUTPUT_HANDLE),
               GetStdHandle(STD_ERROR_HANDLE)} {
    SetStdHandle(STD_INPUT_HANDLE, input);
    SetStdHandle(STD_OUTPUT_HANDLE, output);
    SetStdHandle(STD_ERROR_HANDLE, error);
  }
  ~StandardHandles() {
    SetStdHandle(STD_INPUT_HANDLE, saved_[0]);
    SetStdHandle(STD_OUTPUT_HANDLE, saved_[1]);
    SetStdHandle(STD_ERROR_HANDLE, saved_[2]);
  }

 private:
  HANDLE saved_[3];
#else
  StandardHandles(int input, int output) : saved_{::dup(0), ::dup(1)} {
    ::dup2(input, 0);
    ::dup2(output, 1);
  }
  ~StandardHandles() {
    ::dup2(saved_[0], 0);
    ::dup2(saved_[1], 1);
    ::close(saved_[0]);
    ::close(saved_[1]);
  }

 private:
  int saved_[2];
#endif
};

TEST(ScriptRun, ScriptReadsAndWritesTheStandardHandlesOfTheLauncher) {
  TestFolder folder;
  folder.write("input.txt", "typed answer\r\n");
  TestScript()
      .command("echo printed by the script", "echo printed by the script")
      .command("set /p ANSWER=", "read ANSWER")
      .command("echo %ANSWER%>\"" + folder.file("answer.txt") + "\"",
               "echo \"$ANSWER\" | tr -d '\\r' >'" + folder.file("answer.txt") + "'")
      .write_to(folder.file("mervid.bat"));
  {
#ifdef _WIN32
    SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
    HANDLE input = CreateFileA(folder.file("input.txt").c_str(), GENERIC_READ, FILE_SHARE_READ,
                               &inherited, OPEN_EXISTING, 0, nullptr);
    HANDLE output = CreateFileA(folder.file("output.txt").c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                &inherited, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(input, INVALID_HANDLE_VALUE);
    ASSERT_NE(output, INVALID_HANDLE_VALUE);
    {
      StandardHandles replaced(input, output, output);
      run_script_and_wait(folder.file("mervid.bat"));
    }
    CloseHandle(input);
    CloseHandle(output);
#else
    int input = ::open(folder.file("input.txt").c_str(), O_RDONLY);
    int output = ::open(folder.file("output.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(input, 0);
    ASSERT_GE(output, 0);
    {
      StandardHandles replaced(input, output);
      run_script_and_wait(folder.file("mervid.bat"));
    }
    ::close(input);
    ::close(output);
#endif
  }
  EXPECT_EQ(first_line(folder, "output.txt"), "printed by the script");
  EXPECT_EQ(first_line(folder, "answer.txt"), "typed answer");
}

#ifdef _WIN32
// Started by a double click, the launcher has no standard handles: the
// script runs all the same, in a console of its own.
TEST(ScriptRun, ScriptRunsWhereTheLauncherHasNoStandardHandles) {
  TestFolder folder;
  TestScript()
      .command("echo printed in its own console", "")
      .create(folder.file("ran.txt"), "the script")
      .write_to(folder.file("mervid.bat"));
  {
    StandardHandles none(nullptr, nullptr, nullptr);
    EXPECT_TRUE(run_script_and_wait(folder.file("mervid.bat")));
  }
  EXPECT_EQ(first_line(folder, "ran.txt"), "the script");
}
#endif

}  // namespace
}  // namespace mervid::platform

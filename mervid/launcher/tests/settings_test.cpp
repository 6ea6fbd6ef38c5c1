// The settings file "mervid.ini": what counts as there, the six values as
// they stand, and the index error of a file with too few lines.
#include <gtest/gtest.h>

#include <filesystem>

#include "mervid/platform/file_name.h"
#include "mervid/launcher/tests/run_fixture.h"

namespace mervid::launcher {
namespace {

using testing::ConsoleEvent;
using testing_support::LauncherRun;

// A settings file that the existence test does not find: the message, a key,
// status 0, and nothing read, written or set up.
enum class Missing { NoFile, Directory, Hidden, System };

// Supplies the last part of the test names, so each value needs a text of its own.
std::string missing_name(Missing missing) {
  switch (missing) {
    case Missing::NoFile:
      return "NoFile";
    case Missing::Directory:
      return "Directory";
    case Missing::Hidden:
      return "Hidden";
    case Missing::System:
      return "System";
  }
  // Reached only by a value outside the enumeration; every listed case returns above.
  return "";
}

class MissingSettings : public LauncherRun, public ::testing::WithParamInterface<Missing> {};

TEST_P(MissingSettings, ShowsTheMessageAndEndsAfterAKey) {
  switch (GetParam()) {
    case Missing::NoFile:
      break;
    case Missing::Directory:
      folder.make_folder("mervid.ini");
      break;
    case Missing::Hidden:
    case Missing::System:
#ifdef _WIN32
      // The settings are complete and readable, so only the attribute set next can make the
      // launcher miss them.
      write_settings();
      if (GetParam() == Missing::Hidden) testing::make_hidden(folder.file("mervid.ini"));
      if (GetParam() == Missing::System) testing::make_system(folder.file("mervid.ini"));
      break;
#else
      // The skip returns from the test, so the checks below do not run on these systems.
      GTEST_SKIP() << "no hidden or system attributes here";
#endif
  }
  // State "2" would start an upgrade if the launcher went on without its settings; the file must
  // still hold it at the end.
  folder.write("uprocess.log", "2");
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(console.screen(), (std::vector<std::string>{"Error : mervid.ini not found",
                                                        "Press any key to continue..."}));
  // The message comes out on a console that was never set up, since the caption needs the
  // application's name from the settings.
  EXPECT_FALSE(console.was_set_up());
  EXPECT_EQ(console.keys_left(), 0u);
  EXPECT_EQ(folder.read("uprocess.log"), "2");
}

INSTANTIATE_TEST_SUITE_P(Cases, MissingSettings,
                         ::testing::Values(Missing::NoFile, Missing::Directory, Missing::Hidden,
                                           Missing::System),
                         [](const auto& info) { return missing_name(info.param); });

#ifndef _WIN32
TEST_F(LauncherRun, SettingsNamedWithAnotherCaseAreNotFound) {
  // The content has all six lines, so the different case of the name is the only reason for the
  // failure.
  folder.write("MERVID.INI", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\n");
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_FALSE(console.was_set_up());
}
#endif

// Settings files that do not yield six lines: the index error at the first
// missing line, before the set-up; "Quit" gives status 1.
struct ShortCase {
  const char* label;
  std::string content;
  // Tells which of the launcher's fields are filled when the error comes up; the later ones stay
  // empty.
  size_t lines_taken;  // the values taken before the error
};

class ShortSettings : public LauncherRun, public ::testing::WithParamInterface<ShortCase> {};

TEST_P(ShortSettings, RaiseTheIndexErrorBeforeTheSetUp) {
  folder.write("mervid.ini", GetParam().content);
  folder.write("uprocess.log", "2");
  std::optional<testing::HeldFile> holder;
  // "held" is a marker and not the content tested: it is replaced by full settings, which are then
  // locked, so the error comes from the failed reading and not from too few lines.
  if (GetParam().content == "held") {
    write_settings();
    holder.emplace(folder.file("mervid.ini"));
  }
  console.answer_quit();

  EXPECT_EQ(run(), 1);

  EXPECT_FALSE(console.was_set_up());
  EXPECT_TRUE(console.screen().empty());
  auto alerts = console.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  EXPECT_EQ(alerts[0].error.code, 1132);
  EXPECT_EQ(alerts[0].error.description, "Bound error");
  EXPECT_EQ(alerts[0].error.operation, "array access");
  EXPECT_FALSE(alerts[0].error.can_retry || alerts[0].error.can_default);
  // One frame fewer than for the state file, because MAIN calls read_settings directly.
  ASSERT_EQ(alerts[0].error.called_from.size(), 2u);
  EXPECT_EQ(alerts[0].error.called_from[0].routine, "read_settings");
  EXPECT_EQ(alerts[0].error.called_from[1].routine, "MAIN");
  EXPECT_EQ(launcher->CAPPNAME, GetParam().lines_taken >= 1 ? "A" : "");
  EXPECT_EQ(launcher->CPROGFILE, GetParam().lines_taken >= 2 ? "B" : "");
  EXPECT_EQ(launcher->CLOGFILE, GetParam().lines_taken >= 5 ? "E" : "");
  // The hold also covers a settings file in the test folder, so it ends before the folder is used
  // again.
  holder.reset();
  EXPECT_EQ(folder.read("uprocess.log"), "2");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShortSettings,
    ::testing::Values(ShortCase{"FiveLines", "A\r\nB\r\nC\r\nD\r\nE\r\n", 5},
                      ShortCase{"FiveLinesWithoutLastLineEnd", "A\r\nB\r\nC\r\nD\r\nE", 5},
                      ShortCase{"Empty", "", 0},
                      ShortCase{"HeldWithoutSharing", "held", 0}),
    [](const auto& info) { return std::string(info.param.label); });

// A lone LF ends no line, so the 12 bytes are one line: the first value takes them all, and the
// error comes up at the second.
TEST_F(LauncherRun, LfOnlySettingsFailAtTheSecondLine) {
  folder.write("mervid.ini", "A\nB\nC\nD\nE\nF\n");
  console.answer_quit();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(launcher->CAPPNAME, "A\nB\nC\nD\nE\nF\n");
  // Each take names its own line: the sixth stands below the second.
  auto frames = console.alerts().at(0).error.called_from;
  // A console and clock of their own keep the second run's alert apart from the first one's.
  testing::ScriptedClock clock2;
  testing::ScriptedConsole console2(clock2);
  folder.write("mervid.ini", "A\r\nB\r\nC\r\nD\r\nE\r\n");
  console2.answer_quit();
  Launcher five(Services{console2, clock2, folder.file(testing_support::kProgramName)});
  EXPECT_THROW(MAIN(five), platform::ProcessEnd);
  auto frames_at_six = console2.alerts().at(0).error.called_from;
  EXPECT_GT(frames_at_six[0].line, frames[0].line);
  // Both errors pass through the same call in MAIN, so the outer frame's line is equal while the
  // inner one differs.
  EXPECT_EQ(frames_at_six[1].line, frames[1].line);
}

struct ValuesCase {
  const char* label;
  std::string content;
  std::vector<std::string> values;  // CAPPNAME, CPROGFILE, CLOGFILE, CCHECKFILE
};

class SettingsValues : public LauncherRun, public ::testing::WithParamInterface<ValuesCase> {};

TEST_P(SettingsValues, AreTakenAsTheyStand) {
  folder.write("mervid.ini", GetParam().content);
  // State "3" ends the run after one key, so the unusual names are read but no upgrade step has to
  // use them.
  folder.write("uprocess.log", "3");
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ((std::vector<std::string>{launcher->CAPPNAME, launcher->CPROGFILE, launcher->CLOGFILE,
                                      launcher->CCHECKFILE}),
            GetParam().values);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsValues,
    ::testing::Values(
        ValuesCase{"SixLines", "APP\r\nC:\\APP\\PROG.EXE\r\n3\r\n4\r\nlog.txt\r\ncheck.txt\r\n",
                   {"APP", "C:\\APP\\PROG.EXE", "log.txt", "check.txt"}},
        ValuesCase{"WithoutLastLineEnd", "APP\r\nPROG.EXE\r\n3\r\n4\r\nlog.txt\r\ncheck.txt",
                   {"APP", "PROG.EXE", "log.txt", "check.txt"}},
        ValuesCase{"Untrimmed", " My App \r\n\"PROG.EXE\" \r\n\r\n\r\n\t\r\n  \r\n",
                   {" My App ", "\"PROG.EXE\" ", "\t", "  "}},
        ValuesCase{"LastTwoEmpty", "APP\r\nPROG.EXE\r\n3\r\n4\r\n\r\n\r\n", {"APP", "PROG.EXE", "", ""}},
        ValuesCase{"SeventhLineIgnored", "A\r\nB\r\nC\r\nD\r\nE\r\nF\r\nG\r\n", {"A", "B", "E", "F"}},
        ValuesCase{"FormFeeds", "A\fB\r\nC\fD\r\nE\fF", {"A", "B", "E", "F"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LauncherRun, LaunchersDirectoryIsTheProgramsAndBecomesTheWorkingDirectory) {
  write_settings();
  folder.write("uprocess.log", "3");
  console.press('a');
  EXPECT_EQ(run(), 0);
  // The path ends in the separator, so a file name can be put straight after it.
  EXPECT_EQ(launcher->MERVIDPATH2, folder.path() + platform::kPathSeparator);
  // Compares the folders themselves and not their spelling, which may differ where a path runs
  // through a link.
  EXPECT_TRUE(std::filesystem::equivalent(std::filesystem::current_path(), folder.path()));
}

}  // namespace
}  // namespace mervid::launcher

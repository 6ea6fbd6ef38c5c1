// The upgrade step on real files with real upgrade scripts (batch files on
// Windows, sh scripts in the POSIX stand-in), its pauses on virtual time:
// the backup, the script run, the replacement check, the retry prompt and
// the completion records.
#include "mervid/launcher/upgrade_step.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mervid/console/key_codes.h"
#include "mervid/launcher/stamps.h"
#include "mervid/launcher/tests/run_fixture.h"
#include "mervid/platform/file_name.h"
#include "mervid/platform/process_end.h"
#include "mervid/platform/program_path.h"
#include "mervid/testing/test_script.h"

namespace mervid::launcher {
namespace {

using console::AlertChoice;
using testing::ConsoleEvent;
using testing::TestScript;
using testing_support::kCompleted;
using testing_support::TimedLine;
namespace keys = console::keys;

constexpr char kSeparator = platform::kPathSeparator;
constexpr std::int64_t kOldWrite = 1704067200;  // 2024-01-01
constexpr std::int64_t kNewWrite = 1706745600;  // 2024-02-01
const std::string kOldProgram = "old program";
const std::string kNewProgram = "new program";

std::vector<TimedLine> retry_block(std::uint64_t at) {
  return {{at, ""},
          {at, " Warnning : CANNOT Upgrade the Programme, May have some other user using the system."},
          {at, ""},
          {at, " Please inform ALL other user(s) exit the system !"},
          {at, " Press any key to re-try or Press Esc to abort upgrade."}};
}

std::vector<TimedLine> joined(std::vector<std::vector<TimedLine>> parts) {
  std::vector<TimedLine> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const std::vector<TimedLine> kProgress = {{0, " 30%"}, {0, " 50%"}};

// The launcher's directory holds the program file "PROG.EXE" (last written
// on 2024-01-01), its replacement "NEW.EXE" (2024-02-01), "SAME.EXE" (other
// bytes, the same second as the program file), the state file in state
// "2" and an empty upgrade log. The step starts at 2024-03-09 23:59:30.
class UpgradeStep : public ::testing::Test {
 protected:
  UpgradeStep() { make_home(""); }

  // The launcher's directory: `name` in the test folder, or the test
  // folder itself.
  void make_home(const std::string& name) {
    home_ = name.empty() ? "" : name + kSeparator;
    if (!name.empty()) folder.make_folder(name);
    launcher.MERVIDPATH2 = path("");
    EXPECT_TRUE(platform::change_working_directory(launcher.MERVIDPATH2));
    launcher.CAPPNAME = "APP";
    launcher.CPROGFILE = "PROG.EXE";
    launcher.CLOGFILE = "history.txt";
    launcher.CCHECKFILE = "";
    put("uprocess.log", "2\r\n");
    put("history.txt", "");
    put_program("PROG.EXE", kOldProgram, kOldWrite);
    put_program("NEW.EXE", kNewProgram, kNewWrite);
    put_program("SAME.EXE", "same-second program", kOldWrite, 700);
  }

  std::string path(const std::string& name) const { return folder.file(home_ + name); }
  void put(const std::string& name, const std::string& bytes) { folder.write(home_ + name, bytes); }
  std::string content(const std::string& name) const { return folder.read(home_ + name); }
  bool present(const std::string& name) const { return folder.exists(home_ + name); }
  void put_program(const std::string& name, const std::string& bytes, std::int64_t written,
                   int milliseconds = 0) {
    put(name, bytes);
    testing::set_last_write(path(name), written, milliseconds);
  }

  void script(const TestScript& text) { text.write_to(path("mervid.bat")); }
  // A script that replaces the program file (and counts its runs).
  TestScript replacing() const {
    return TestScript().append(path("runs.txt"), "run").copy(path("NEW.EXE"), path("PROG.EXE"));
  }
  TestScript counting() const { return TestScript().append(path("runs.txt"), "run"); }
  int runs() const {
    if (!present("runs.txt")) return 0;
    const std::string text = content("runs.txt");
    int count = 0;
    for (size_t at = 0; (at = text.find("run", at)) != std::string::npos; at += 3) ++count;
    return count;
  }

  // Runs the step; the exit status where it ended the launcher inside.
  std::optional<int> run() {
    try {
      run_upgrade_step(launcher, CallSite("MAIN"));
    } catch (const platform::ProcessEnd& end) {
      return end.exit_status;
    }
    return std::nullopt;
  }

  std::vector<TimedLine> lines() const { return testing_support::timed_lines(console); }
  std::vector<ConsoleEvent> entries() const {
    std::vector<ConsoleEvent> found;
    for (const auto& event : console.events()) {
      if (event.kind == ConsoleEvent::Kind::Entry) found.push_back(event);
    }
    return found;
  }

  // The records of a completion at `time` of 2024-03-09 or 10.
  void expect_completed_at(const std::string& date_and_time) {
    EXPECT_EQ(content("uprocess.log"), kCompleted);
    EXPECT_EQ(content("history.txt"), "APP Upgrade completed at " + date_and_time + "\r\n");
  }
  void expect_nothing_recorded() {
    EXPECT_EQ(content("uprocess.log"), "2\r\n");
    EXPECT_EQ(content("history.txt"), "");
  }

  std::string home_;
  testing::TestFolder folder;
  testing::WorkingDirectoryGuard working_directory;
  testing::ScriptedClock clock{{2024, 3, 9, 23, 59, 30}};
  testing::ScriptedConsole console{clock};
  Launcher launcher{Services{console, clock, folder.file("mervid.exe")}};
};

TEST_F(UpgradeStep, BackupThenAScriptThatReplacesTheProgramFileCompletesAtOnce) {
  script(replacing());
  EXPECT_EQ(run(), std::nullopt);
  EXPECT_EQ(lines(), kProgress);
  EXPECT_EQ(content("PROG_20240309.EXE"), kOldProgram);
  EXPECT_EQ(content("PROG.EXE"), kNewProgram);
  EXPECT_EQ(runs(), 1);
  expect_completed_at("20240309 23:59:30");
  EXPECT_TRUE(console.alerts().empty());
}

struct AppCase {
  const char* name;
  bool backup;
};

class UpgradeStepApp : public UpgradeStep, public ::testing::WithParamInterface<AppCase> {};

TEST_P(UpgradeStepApp, ExemptApplicationsKeepNoBackupAndOpenNoProgramFile) {
  launcher.CAPPNAME = GetParam().name;
  launcher.CPROGFILE = "MISSING.EXE";
  script(TestScript().copy(path("NEW.EXE"), path("MISSING.EXE")));
  if (GetParam().backup) console.answer(AlertChoice::Default);
  EXPECT_EQ(run(), std::nullopt);
  EXPECT_EQ(console.alerts().size(), GetParam().backup ? 1u : 0u);

  launcher.CPROGFILE = "PROG.EXE";
  script(replacing());
  put("uprocess.log", "2\r\n");
  EXPECT_EQ(run(), std::nullopt);
  EXPECT_EQ(present("PROG_20240309.EXE"), GetParam().backup);
}

INSTANTIATE_TEST_SUITE_P(Names, UpgradeStepApp,
                         ::testing::Values(AppCase{"VXNx", false}, AppCase{"VXNce2", false},
                                           AppCase{"TALVO2", false}, AppCase{"VXN", true},
                                           AppCase{"vxnx", true}, AppCase{"VXNc", true},
                                           AppCase{" VXNx", true}),
                         [](const auto& info) {
                           std::string label;
                           for (char c : std::string(info.param.name)) {
                             label += c == ' ' ? std::string("Blank") : std::string(1, c);
                           }
                           return label;
                         });

// "prog.exe" has no upper-case ".EXE": the backup's name is its own. The
// create fails with 32, since the copy holds the file; "Default" goes on
// and the program file is untouched, byte for byte.
TEST_F(UpgradeStep, LowerCaseProgramNameRaisesTheCreateAlertAndLeavesTheFileWhole) {
  std::string bytes(70000, '\0');
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31);
  put_program("prog.exe", bytes, kOldWrite, 400);
  const auto stamp = look_up_stamp(path("prog.exe"));
  launcher.CPROGFILE = "prog.exe";
  script(counting());
  console.answer(AlertChoice::Default);
  console.press(keys::kEsc);

  EXPECT_EQ(run(), 0);

  const std::vector<ConsoleEvent> alerts = console.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  const console::RunTimeError& error = alerts[0].error;
  EXPECT_EQ(error.code, 2012);
  EXPECT_EQ(error.description, "Create error");
  EXPECT_EQ(error.file_name, "prog.exe");
  EXPECT_EQ(error.system_error, 32u);
  EXPECT_EQ(content("prog.exe"), bytes);
  EXPECT_EQ(look_up_stamp(path("prog.exe")), stamp);
  EXPECT_EQ(lines(), joined({kProgress, retry_block(0)}));
  EXPECT_EQ(runs(), 1);
  expect_nothing_recorded();
}

TEST_F(UpgradeStep, ExeInAFolderNameRaisesTheCreateAlertForTheMissingFolder) {
  folder.make_folder("APP.EXE");
  put_program(std::string("APP.EXE") + kSeparator + "PROG.EXE", kOldProgram, kOldWrite);
  launcher.CPROGFILE = std::string("APP.EXE") + kSeparator + "PROG.EXE";
  script(TestScript().copy(path("NEW.EXE"), path(launcher.CPROGFILE)));
  console.answer(AlertChoice::Default);

  EXPECT_EQ(run(), std::nullopt);

  ASSERT_EQ(console.alerts().size(), 1u);
  EXPECT_EQ(console.alerts()[0].error.description, "Create error");
  EXPECT_EQ(console.alerts()[0].error.file_name,
            std::string("APP_20240309.EXE") + kSeparator + "PROG_20240309.EXE");
  EXPECT_EQ(console.alerts()[0].error.system_error, 3u);
  expect_completed_at("20240309 23:59:30");
}

// A missing program file: the open alert with 2, again on "Retry"; after
// "Default", a script that makes the file passes the first check.
TEST_F(UpgradeStep, MissingProgramFileRaisesTheOpenAlertAndAScriptThatMakesItPasses) {
  launcher.CPROGFILE = "MISSING.EXE";
  script(TestScript().copy(path("NEW.EXE"), path("MISSING.EXE")));
  console.answer(AlertChoice::Retry);
  console.answer(AlertChoice::Default);

  EXPECT_EQ(run(), std::nullopt);

  ASSERT_EQ(console.alerts().size(), 2u);
  for (const auto& alert : console.alerts()) {
    EXPECT_EQ(alert.error.code, 2012);
    EXPECT_EQ(alert.error.description, "Open error");
    EXPECT_EQ(alert.error.file_name, "MISSING.EXE");
    EXPECT_EQ(alert.error.system_error, 2u);
  }
  EXPECT_EQ(lines(), kProgress);
  EXPECT_FALSE(present("MISSING_20240309.EXE"));
  expect_completed_at("20240309 23:59:30");
}

// The file is made only by the second script run: the stamps stay empty
// and equal until then. Each pass pauses 20 seconds before its test, the
// pass that succeeds too.
TEST_F(UpgradeStep, MissingProgramFileMadeInALaterPassEndsThatPass) {
  launcher.CPROGFILE = "MISSING.EXE";
  script(counting());
  console.answer(AlertChoice::Default);
  console.press('n');
  console.press('x', [&] {
    script(counting().copy(path("NEW.EXE"), path("MISSING.EXE")));
  });

  EXPECT_EQ(run(), std::nullopt);

  EXPECT_EQ(lines(), joined({kProgress, retry_block(0), retry_block(20000)}));
  EXPECT_EQ(runs(), 3);
  EXPECT_EQ(clock.milliseconds(), 40000u);
  expect_completed_at("20240310 00:00:10");
}

// The script removed the program file: nothing was replaced, whatever the
// stamp from before the run.
TEST_F(UpgradeStep, ScriptThatDeletesTheProgramFileLeadsToTheRetryPrompt) {
  script(counting().remove(path("PROG.EXE")));
  console.press('n');
  console.press(keys::kEsc);

  EXPECT_EQ(run(), 0);

  EXPECT_FALSE(present("PROG.EXE"));
  EXPECT_EQ(content("PROG_20240309.EXE"), kOldProgram);
  EXPECT_EQ(lines(), joined({kProgress, retry_block(0), retry_block(20000)}));
  EXPECT_EQ(runs(), 2);
  expect_nothing_recorded();
}

// A pass that removes the program file fails although the stamp kept from
// the pass before differs from the first one and the check file is there;
// the file back completes.
TEST_F(UpgradeStep, ProgramFileGoneInALaterPassFailsThatPass) {
  launcher.CCHECKFILE = "done.txt";
  script(replacing());
  console.press('n', [&] {
    script(counting().remove(path("PROG.EXE")).create(path("done.txt"), "done"));
  });
  console.press('n', [&] { script(replacing()); });

  EXPECT_EQ(run(), std::nullopt);

  EXPECT_EQ(lines(), joined({kProgress, retry_block(0), retry_block(20000)}));
  EXPECT_EQ(runs(), 3);
  expect_completed_at("20240310 00:00:10");
}

TEST_F(UpgradeStep, ReplacementWithTheSameStampCountsAsNone) {
  script(counting().copy(path("SAME.EXE"), path("PROG.EXE")));
  console.press(keys::kEsc);

  EXPECT_EQ(run(), 0);

  EXPECT_EQ(content("PROG.EXE"), "same-second program");
  EXPECT_EQ(lines(), joined({kProgress, retry_block(0)}));
  expect_nothing_recorded();
}

// The first run replaces the program file, the check file comes only
// during the first pass's pause: that pass's lookups, made before its
// pause, miss it; the next pass finds it and compares with the stamp from
// before the first run, so it completes although its own run changed
// nothing.
TEST_F(UpgradeStep, CheckFileAppearingInALaterPassCompletesAgainstTheFirstStamp) {
  launcher.CCHECKFILE = "done.txt";
  script(replacing());
  clock.at(10000, [&] { put("done.txt", "done"); });
  console.press('n');
  console.press(' ');

  EXPECT_EQ(run(), std::nullopt);

  EXPECT_EQ(lines(), joined({kProgress, retry_block(0), retry_block(20000)}));
  EXPECT_EQ(runs(), 3);
  EXPECT_EQ(clock.milliseconds(), 40000u);
  expect_completed_at("20240310 00:00:10");
}

// With the program file replaced, the check file decides.
enum class CheckFile { Missing, Hidden, Folder, PresentBefore, MadeByTheScript };

struct CheckCase {
  const char* label;
  const char* line;      // the settings line
  const char* name;      // the file that is there, or that the script makes
  CheckFile state;
  bool completes;
};

class UpgradeStepCheckFile : public UpgradeStep, public ::testing::WithParamInterface<CheckCase> {};

TEST_P(UpgradeStepCheckFile, CountsOnlyOrdinaryFilesThatTheLookupFinds) {
  const CheckCase& c = GetParam();
  launcher.CCHECKFILE = c.line;
  TestScript text = replacing();
  switch (c.state) {
    case CheckFile::Missing:
      break;
    case CheckFile::Hidden:
      put(c.name, "hidden");
#ifdef _WIN32
      testing::make_hidden(path(c.name));
#endif
      break;
    case CheckFile::Folder:
      folder.make_folder(home_ + c.name);
      break;
    case CheckFile::PresentBefore:
      put(c.name, "before");
      break;
    case CheckFile::MadeByTheScript:
      text.create(path(c.name), "done");
      break;
  }
  script(text);
  if (!c.completes) console.press(keys::kEsc);

  EXPECT_EQ(run(), c.completes ? std::nullopt : std::optional<int>(0));

  if (c.completes) {
    EXPECT_EQ(lines(), kProgress);
    expect_completed_at("20240309 23:59:30");
  } else {
    EXPECT_EQ(lines(), joined({kProgress, retry_block(0)}));
    expect_nothing_recorded();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UpgradeStepCheckFile,
    ::testing::Values(
        CheckCase{"Missing", "done.txt", "done.txt", CheckFile::Missing, false},
#ifdef _WIN32
        CheckCase{"Hidden", "done.txt", "done.txt", CheckFile::Hidden, false},
#else
        CheckCase{"Hidden", ".done", ".done", CheckFile::Hidden, false},
#endif
        CheckCase{"Folder", "done.txt", "done.txt", CheckFile::Folder, false},
        CheckCase{"PresentBefore", "done.txt", "done.txt", CheckFile::PresentBefore, true},
        CheckCase{"MadeByTheScript", "done.txt", "done.txt", CheckFile::MadeByTheScript, true},
        CheckCase{"Wildcard", "done*.t?t", "done-1.txt", CheckFile::MadeByTheScript, true},
        CheckCase{"WildcardMatchingNothing", "done*.log", "done-1.txt",
                  CheckFile::MadeByTheScript, false},
        CheckCase{"LeadingBlankIsLookedUp", " done.txt", " done.txt", CheckFile::PresentBefore,
                  true},
        CheckCase{"LeadingBlankIsKept", " done.txt", "done.txt", CheckFile::PresentBefore, false},
        CheckCase{"BlanksAndTabsSetNone", " \t ", "done.txt", CheckFile::Missing, true}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(UpgradeStep, MissingScriptLeadsToTheRetryPromptWithoutAWord) {
  console.press('n');
  console.press(keys::kEsc);

  EXPECT_EQ(run(), 0);

  EXPECT_TRUE(console.alerts().empty());
  EXPECT_EQ(lines(), joined({kProgress, retry_block(0), retry_block(20000)}));
  EXPECT_EQ(content("PROG.EXE"), kOldProgram);
  expect_nothing_recorded();
}

// n, Enter and Space each run the script again after the pause; the field
// is blank at each prompt, and Esc ends the launcher with nothing recorded.
TEST_F(UpgradeStep, AnyKeyButEscAtThePromptTriesAgain) {
  script(counting());
  console.press('n');
  console.press(keys::kEnter);
  console.press(keys::kUp);  // keeps the field active
  console.press(keys::kSpace);
  console.press(keys::kEsc);

  EXPECT_EQ(run(), 0);

  EXPECT_EQ(runs(), 4);
  EXPECT_EQ(lines(), joined({kProgress, retry_block(0), retry_block(20000), retry_block(40000),
                             retry_block(60000)}));
  std::vector<ConsoleEvent> read = entries();
  ASSERT_EQ(read.size(), 4u);
  const std::vector<std::pair<int, std::string>> expected = {
      {'n', "N"}, {keys::kEnter, " "}, {keys::kSpace, " "}, {keys::kEsc, " "}};
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].key, expected[i].first);
    EXPECT_EQ(read[i].text, expected[i].second);
    EXPECT_EQ(read[i].at, 20000 * i);
  }
  EXPECT_TRUE(launcher.GETLIST.empty());
  EXPECT_EQ(console.keys_left(), 0u);
  expect_nothing_recorded();
}

TEST_F(UpgradeStep, EscLeavesTheStateFileAndTheLogAsTheyWere) {
  put("history.txt", "APP Upgrade completed at 20230101 10:00:00\r\n");
  script(counting());
  console.press(keys::kEsc);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(content("uprocess.log"), "2\r\n");
  EXPECT_EQ(content("history.txt"), "APP Upgrade completed at 20230101 10:00:00\r\n");
  EXPECT_EQ(content("PROG_20240309.EXE"), kOldProgram);  // the backup stays
}

// The user sees to the other users and presses a key: the pass that then
// replaces the program file still pauses 20 seconds before the records.
TEST_F(UpgradeStep, SuccessfulPassStillPausesTwentySeconds) {
  script(counting());
  console.press('y', [&] { script(replacing()); });

  EXPECT_EQ(run(), std::nullopt);

  EXPECT_EQ(lines(), joined({kProgress, retry_block(0)}));
  EXPECT_EQ(clock.milliseconds(), 20000u);
  expect_completed_at("20240309 23:59:50");
}

TEST_F(UpgradeStep, QuitInTheBackupAlertEndsBeforeTheScriptRuns) {
  launcher.CPROGFILE = "MISSING.EXE";
  script(counting());
  console.answer_quit();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(runs(), 0);
  EXPECT_TRUE(lines().empty());
  expect_nothing_recorded();
}

// Launcher folders whose names would lead the system elsewhere if the
// script's path were split at blanks or "&", or lost its quotes; a decoy
// waits where that would lead.
struct HomeCase {
  const char* label;
  const char* folder;
  const char* first_word;
};

void PrintTo(const HomeCase& c, std::ostream* out) { *out << '"' << c.folder << '"'; }

class UpgradeStepHome : public UpgradeStep, public ::testing::WithParamInterface<HomeCase> {};

TEST_P(UpgradeStepHome, RunsTheScriptOfTheLaunchersFolder) {
  make_home(GetParam().folder);
  testing::plant_decoys(folder.path(), GetParam().first_word);
  script(replacing());

  EXPECT_EQ(run(), std::nullopt);

  EXPECT_FALSE(testing::decoy_ran(folder.path()));
  EXPECT_EQ(runs(), 1);
  EXPECT_EQ(content("PROG_20240309.EXE"), kOldProgram);
  expect_completed_at("20240309 23:59:30");
}

INSTANTIATE_TEST_SUITE_P(Folders, UpgradeStepHome,
                         ::testing::Values(HomeCase{"Blanks", "Program Files", "Program"},
                                           HomeCase{"X86", "Program Files (x86)", "Program"},
                                           HomeCase{"Ampersand", "Tom & Jerry", "Tom"}),
                         [](const auto& info) { return std::string(info.param.label); });

// The whole run: a click on the close box during the pause after the start
// state takes effect at the progress line for 30, after the backup and
// before the script.
using UpgradeRun = testing_support::LauncherRun;

TEST_F(UpgradeRun, CloseBoxDuringTheStartPauseEndsTheRunBeforeTheScript) {
  write_settings();
  folder.write("history.txt", "");
  folder.write("uprocess.log", "2");
  console.click_close_at(5000);

  EXPECT_EQ(run(), 0);

  EXPECT_EQ(lines_after_opening(),
            (std::vector<TimedLine>{{0, " Start Upgrading ..."}, {20000, " 30%"}}));
  EXPECT_EQ(folder.read("PROG_20240309.EXE"), "old program");
  EXPECT_EQ(folder.read("PROG.EXE"), "old program");
  EXPECT_EQ(folder.read("uprocess.log"), "2");
  EXPECT_EQ(folder.read("history.txt"), "");
}

}  // namespace
}  // namespace mervid::launcher

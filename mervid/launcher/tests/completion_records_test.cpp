#include "mervid/launcher/completion_records.h"

#include <gtest/gtest.h>

#include <optional>

#include "mervid/platform/file_name.h"
#include "mervid/testing/scripted_clock.h"
#include "mervid/testing/scripted_console.h"
#include "mervid/testing/test_folder.h"

namespace mervid::launcher {
namespace {

using testing::HeldFile;
using testing::TestFolder;

const std::string kCompleted = "3,Upgrade Completed\r\n";

class CompletionRecords : public ::testing::Test {
 protected:
  CompletionRecords() {
    launcher.MERVIDPATH2 = folder.path() + platform::kPathSeparator;
    launcher.CAPPNAME = "APP";
  }

  TestFolder folder;
  testing::ScriptedClock clock{{2024, 3, 9, 23, 59, 30}};
  testing::ScriptedConsole console{clock};
  Launcher launcher{Services{console, clock, folder.file("mervid.exe")}};
};

TEST_F(CompletionRecords, StateFileHoldsTheCompletionStateWhateverItHeld) {
  for (const std::string& before : {std::string("2"), std::string("2,Start\r\n") +
                                    std::string(5000, 'x'), std::string()}) {
    folder.write("uprocess.log", before);
    rewrite_state(launcher.MERVIDPATH2);
    EXPECT_EQ(folder.read("uprocess.log"), kCompleted);
  }
}

TEST_F(CompletionRecords, MissingStateFileIsMade) {
  rewrite_state(launcher.MERVIDPATH2);
  EXPECT_EQ(folder.read("uprocess.log"), kCompleted);
}

TEST_F(CompletionRecords, StateFileThatCannotBeCreatedKeepsItsContent) {
  folder.write("uprocess.log", "2,held");
  {
    HeldFile held(folder.file("uprocess.log"), HeldFile::Lets::Reading);
    rewrite_state(launcher.MERVIDPATH2);
  }
  EXPECT_EQ(folder.read("uprocess.log"), "2,held");

  testing::make_read_only(folder.file("uprocess.log"));
  if (testing::read_only_is_enforced(folder.file("uprocess.log"))) {
    rewrite_state(launcher.MERVIDPATH2);
    EXPECT_EQ(folder.read("uprocess.log"), "2,held");
  }
  EXPECT_TRUE(console.events().empty());
}

struct HistoryCase {
  const char* label;
  std::string log_before;
  std::string log_after;
};

class HistoryLine : public CompletionRecords,
                    public ::testing::WithParamInterface<HistoryCase> {};

const std::string kLine = "APP Upgrade completed at 20240309 23:59:30\r\n";

TEST_P(HistoryLine, GoesRightAfterTheLogsLastByte) {
  launcher.CLOGFILE = folder.file("history.txt");
  folder.write("history.txt", GetParam().log_before);
  append_history_line(launcher);
  EXPECT_EQ(folder.read("history.txt"), GetParam().log_after);
  EXPECT_TRUE(console.events().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HistoryLine,
    ::testing::Values(
        HistoryCase{"LogEndingWithLineEnd", "earlier line\r\n", "earlier line\r\n" + kLine},
        HistoryCase{"LogWithoutFinalLineEnd", "earlier line", "earlier line" + kLine},
        HistoryCase{"EmptyLog", "", kLine},
        HistoryCase{"LogEndingInLfAlone", "x\n", "x\n" + kLine}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(CompletionRecords, HistoryLineTakesTheTimeWhenItIsWritten) {
  launcher.CAPPNAME = " My App ";
  launcher.CLOGFILE = folder.file("history.txt");
  folder.write("history.txt", "");
  clock.sleep(31000);
  append_history_line(launcher);
  EXPECT_EQ(folder.read("history.txt"), " My App  Upgrade completed at 20240310 00:00:01\r\n");
}

TEST_F(CompletionRecords, LogThatIsNotSetIsPassedOverInSilence) {
  for (const char* line : {"", " ", "     "}) {
    launcher.CLOGFILE = line;
    append_history_line(launcher);
  }
  EXPECT_TRUE(console.events().empty());
}

TEST_F(CompletionRecords, LogThatCannotBeOpenedIsNamedAndNeverCreated) {
  folder.make_folder("folder");
  folder.write("held.txt", "kept");
  HeldFile held(folder.file("held.txt"));
  const std::vector<std::string> names = {folder.file("missing.txt"), "\t", folder.file("folder"),
                                          folder.file("held.txt"), folder.file("missing.txt ")};
  for (const std::string& name : names) {
    launcher.CLOGFILE = name;
    append_history_line(launcher);
  }
  std::vector<std::string> expected;
  for (const std::string& name : names) expected.push_back("File " + name + " cannot be open");
  EXPECT_EQ(console.screen(), expected);
  EXPECT_FALSE(folder.exists("missing.txt"));
  held.release();
  EXPECT_EQ(folder.read("held.txt"), "kept");
}

TEST_F(CompletionRecords, StateFirstThenHistory) {
  folder.write("uprocess.log", "2");
  folder.write("history.txt", "");
  launcher.CLOGFILE = folder.file("history.txt");
  write_completion_records(launcher);
  EXPECT_EQ(folder.read("uprocess.log"), kCompleted);
  EXPECT_EQ(folder.read("history.txt"), kLine);
}

}  // namespace
}  // namespace mervid::launcher

// The launcher's run from start to end: the state wait, the ways out, and
// the closing, on virtual time in a folder of real files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "mervid/launcher/tests/run_fixture.h"

namespace mervid::launcher {
namespace {

using testing::ConsoleEvent;
using testing_support::kCompleted;
using testing_support::LauncherRun;
using testing_support::TimedLine;

// The upgrade step's progress lines, then the closing lines.
std::vector<TimedLine> closing_lines(std::uint64_t at, const std::string& app = "APP") {
  // All eight lines share one time because a first script run that replaces the program file
  // completes without a pause; `at` is therefore the poll that started the upgrade plus 20
  // seconds.
  return {{at, " 30%"},
          {at, " 50%"},
          {at, "100%"},
          {at, ""},
          {at, " " + app + " Upgrade completed"},
          {at, ""},
          {at, " Please close this upgrading programme "},
          {at, " and then Re-start the " + app}};
}

// Takes `a` by value and appends to that copy, so a caller's own list stays as it was.
std::vector<TimedLine> joined(std::vector<TimedLine> a, const std::vector<TimedLine>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST_F(LauncherRun, WaitsWhileTheStateIsOneThenUpgradesTwentySecondsAfterTwo) {
  write_settings();
  folder.write("history.txt", "");
  folder.write("uprocess.log", "1\r\n");
  // Polls come every 10 seconds, so a change shows only at the next one: "2" written at 25000 is
  // seen at 30000, and the 20 second pause after it puts the upgrade step at 50000.
  clock.at(25000, [&] { folder.write("uprocess.log", "2\r\n"); });
  console.press('a');

  EXPECT_EQ(run(), 0);

  EXPECT_EQ(lines_after_opening(),
            joined({{0, " Waiting ..."}, {10000, " Waiting ..."}, {20000, " Waiting ..."},
                    {30000, " Start Upgrading ..."}},
                   closing_lines(50000)));
  // The key wait has to be the last event of all, so nothing may be output after the closing lines
  // once the user has pressed a key.
  EXPECT_EQ(console.events().back().kind, ConsoleEvent::Kind::KeyWait);
  EXPECT_EQ(console.events().back().at, 50000u);
  EXPECT_EQ(console.keys_left(), 0u);
  // The clock counts milliseconds, so the pauses of 10 and 20 seconds are made of sleeps of at
  // most 20 ms each.
  EXPECT_EQ(clock.longest_sleep(), 20u);
  EXPECT_EQ(folder.read("uprocess.log"), kCompleted);
  // The clock starts at 23:59:30 on 2024-03-09, so 50 seconds later the record carries the next
  // day's date as well as the new time.
  EXPECT_EQ(folder.read("history.txt"), "APP Upgrade completed at 20240310 00:00:20\r\n");
}

// State "3" needs one key and no upgrade, which keeps this run short; the set-up must still come
// before any other console event.
TEST_F(LauncherRun, SetsUpTheWindowAfterTheSettingsWithTheCaptionLabel) {
  write_settings(" My App ");
  folder.write("uprocess.log", "3");
  console.press('a');
  EXPECT_EQ(run(), 0);
  ASSERT_FALSE(console.events().empty());
  EXPECT_EQ(console.events()[0].kind, ConsoleEvent::Kind::SetUp);
  // The name is not trimmed: its own trailing blank and the one before "Upgrade" both stay, which
  // gives two blanks in the caption.
  EXPECT_EQ(console.events()[0].text, " My App  Upgrade");
}

// State files that start the upgrade at the first poll: only the first byte
// of the first line counts.
class StartState : public LauncherRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(StartState, StartsAtTheFirstPoll) {
  write_settings();
  folder.write("history.txt", "");
  folder.write("uprocess.log", GetParam());
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(lines_after_opening(), joined({{0, " Start Upgrading ..."}}, closing_lines(20000)));
  EXPECT_EQ(folder.read("uprocess.log"), kCompleted);
}

// "21" and the comma text show that the rest of the line is ignored, and "2\r\n1\r\n" that later
// lines are. A form feed ends a line, so "2\f3" has the first line "2"; a lone LF does not, so
// "2\n3" is one line that still begins with "2".
INSTANTIATE_TEST_SUITE_P(Cases, StartState,
                         ::testing::Values("2", "21", "2,Upgrade may start\r\n", "2\r\n1\r\n",
                                           "2\f3", "2\n3"));

// First lines that hold no state: nothing is written and the wait goes on,
// until "2" is written at 35 seconds and the poll at 40 seconds starts.
struct NoStateCase {
  // Becomes the last part of the test's name, so it has to be unique in the suite and hold only
  // letters, digits and underscores.
  const char* label;
  std::optional<std::string> content;  // none: no state file yet
};

class NoState : public LauncherRun, public ::testing::WithParamInterface<NoStateCase> {};

// " Waiting ..." belongs to state "1" alone, so the polls from 0 to 30000 must leave no line at
// all.
TEST_P(NoState, WritesNothingAndGoesOnWaiting) {
  write_settings();
  folder.write("history.txt", "");
  if (GetParam().content) folder.write("uprocess.log", *GetParam().content);
  clock.at(35000, [&] { folder.write("uprocess.log", "2"); });
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(lines_after_opening(),
            joined({{40000, " Start Upgrading ..."}}, closing_lines(60000)));
}

// An empty first line is not skipped in favour of the "2" below it, and a form feed at the start
// ends just such an empty line. The byte order mark is a separate literal because "\xBF2" would be
// read as one longer hex escape. A file that is absent only prolongs the wait, whereas one that is
// there but empty raises the index error.
INSTANTIATE_TEST_SUITE_P(
    Cases, NoState,
    ::testing::Values(NoStateCase{"LeadingBlank", " 2"}, NoStateCase{"Letter", "x"},
                      NoStateCase{"EmptyFirstLine", "\r\n2\r\n"},
                      NoStateCase{"FormFeedFirst", "\f2"},
                      NoStateCase{"ByteOrderMark", "\xEF\xBB\xBF" "2"},
                      NoStateCase{"OtherDigit", "4"}, NoStateCase{"NoFile", std::nullopt}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(LauncherRun, DirectoryOfTheStateFileNameIsNoStateFile) {
  write_settings();
  folder.make_folder("uprocess.log");
  // Nothing ever ends this wait, so the limit does: the exception it raises passes through run(),
  // which catches only ProcessEnd. A folder taken for an empty state file would have raised the
  // index error at the first poll instead.
  clock.set_time_limit(60000);
  EXPECT_THROW(run(), testing::VirtualTimeOut);
  EXPECT_TRUE(lines_after_opening().empty());
}

#ifdef _WIN32
TEST_F(LauncherRun, HiddenStateFileIsNoStateFileWhateverItHolds) {
  write_settings();
  folder.write("history.txt", "");
  folder.write("uprocess.log", "2");
  testing::make_hidden(folder.file("uprocess.log"));
  clock.at(35000, [&] {
    // The hidden file is removed before the new one is written, so the new file does not inherit
    // the attribute. The poll at 40000 then reads "1", and the "2" written at 45000 is seen at
    // 50000.
    std::filesystem::remove(folder.file("uprocess.log"));
    folder.write("uprocess.log", "1");
  });
  clock.at(45000, [&] { folder.write("uprocess.log", "2"); });
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(lines_after_opening(),
            joined({{40000, " Waiting ..."}, {50000, " Start Upgrading ..."}},
                   closing_lines(70000)));
}
#endif

TEST_F(LauncherRun, CompletedStateEndsAfterAKeyAndKeepsTheFiles) {
  write_settings();
  folder.write("history.txt", "before");
  folder.write("uprocess.log", "3,Upgrade Completed\r\n");
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(lines_after_opening(), (std::vector<TimedLine>{{0, " Upgrade Already Completed"}}));
  // The prompt is on the screen but is not a line output, so the list of timed lines above does
  // not hold it.
  EXPECT_EQ(console.screen().back(), "Press any key to continue...");
  EXPECT_EQ(folder.read("uprocess.log"), kCompleted);
  EXPECT_EQ(folder.read("history.txt"), "before");
}

// A state file that is there but yields no line raises the index error;
// "Quit" ends the launcher with status 1 and leaves the files as they were.
class UnreadableState : public LauncherRun, public ::testing::WithParamInterface<bool> {};

TEST_P(UnreadableState, RaisesTheIndexErrorWithQuitAlone) {
  const bool held = GetParam();
  write_settings();
  // The held file contains "2", which would start the upgrade if it could be read; the error can
  // thus come only from the failed reading.
  folder.write("uprocess.log", held ? "2" : "");
  // Optional, so that the hold can be dropped before the file is read back at the end.
  std::optional<testing::HeldFile> holder;
  if (held) holder.emplace(folder.file("uprocess.log"));
  // Answers are queued before the run, since the alert comes up while run() is still busy.
  console.answer_quit();

  EXPECT_EQ(run(), 1);

  auto alerts = console.alerts();
  ASSERT_EQ(alerts.size(), 1u);
  const console::RunTimeError& error = alerts[0].error;
  EXPECT_EQ(error.subsystem, "BASE");
  EXPECT_EQ(error.code, 1132);
  EXPECT_EQ(error.description, "Bound error");
  EXPECT_EQ(error.operation, "array access");
  EXPECT_EQ(error.file_name, "");
  EXPECT_EQ(error.system_error, 0u);
  // With neither retry nor default on offer, "Quit" is the only way out of this alert.
  EXPECT_FALSE(error.can_retry);
  EXPECT_FALSE(error.can_default);
  // The innermost routine comes first and MAIN last.
  ASSERT_EQ(error.called_from.size(), 3u);
  EXPECT_EQ(error.called_from[0].routine, "read_state");
  EXPECT_EQ(error.called_from[1].routine, "wait_for_start");
  EXPECT_EQ(error.called_from[2].routine, "MAIN");
  for (const auto& frame : error.called_from) EXPECT_GT(frame.line, 0);
  EXPECT_TRUE(lines_after_opening().empty());
  // The test's own reading would be shut out too while the file is held without sharing.
  holder.reset();
  EXPECT_EQ(folder.read("uprocess.log"), held ? "2" : "");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableState, ::testing::Values(false, true),
                         [](const auto& info) {
                           return std::string(info.param ? "HeldWithoutSharing" : "Empty");
                         });

TEST_F(LauncherRun, StateFileThatEmptiesDuringTheWaitRaisesTheErrorAtThatPoll) {
  write_settings();
  folder.write("uprocess.log", "1");
  // The polls at 0 and 10000 still read "1"; the file emptied at 15000 is met at 20000, which is
  // the time of the alert.
  clock.at(15000, [&] { folder.write("uprocess.log", ""); });
  console.answer_quit();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(lines_after_opening(),
            (std::vector<TimedLine>{{0, " Waiting ..."}, {10000, " Waiting ..."}}));
  ASSERT_EQ(console.alerts().size(), 1u);
  EXPECT_EQ(console.alerts()[0].at, 20000u);
}

TEST_F(LauncherRun, StateFileHeldElsewhereAtCompletionKeepsItsStateAndTheLogGetsItsLine) {
  write_settings();
  folder.write("history.txt", "");
  folder.write("uprocess.log", "2,keep");
  std::optional<testing::HeldFile> holder;
  // The hold begins inside the 20 second pause: the poll at 0 has already read "2", and only the
  // write at completion meets the held file. That failure raises no alert and changes no line on
  // the console.
  clock.at(10000, [&] { holder.emplace(folder.file("uprocess.log")); });
  console.press('a');
  EXPECT_EQ(run(), 0);
  holder.reset();
  EXPECT_EQ(folder.read("uprocess.log"), "2,keep");
  EXPECT_EQ(folder.read("history.txt"), "APP Upgrade completed at 20240309 23:59:50\r\n");
  EXPECT_EQ(lines_after_opening(), joined({{0, " Start Upgrading ..."}}, closing_lines(20000)));
}

// The message falls between " 50%" and "100%", which fixes the place of the log record in the
// step. A missing log does not stop the state file from being set to completed.
TEST_F(LauncherRun, MissingLogIsNamedNotCreatedAndTheRunEndsAsUsual) {
  write_settings("APP", "nolog.txt");
  folder.write("uprocess.log", "2");
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(lines_after_opening(),
            (std::vector<TimedLine>{{0, " Start Upgrading ..."},
                                    {20000, " 30%"},
                                    {20000, " 50%"},
                                    {20000, "File nolog.txt cannot be open"},
                                    {20000, "100%"},
                                    {20000, ""},
                                    {20000, " APP Upgrade completed"},
                                    {20000, ""},
                                    {20000, " Please close this upgrading programme "},
                                    {20000, " and then Re-start the APP"}}));
  EXPECT_FALSE(folder.exists("nolog.txt"));
  EXPECT_EQ(folder.read("uprocess.log"), kCompleted);
}

// Blanks alone mean that no log is wanted, so no message appears. A tab counts as a file name
// here, unlike in the check file's line, where tabs set nothing.
TEST_F(LauncherRun, LogLineOfBlanksSetsNoLogAndATabNamesOne) {
  write_settings("APP", "   ");
  folder.write("uprocess.log", "2");
  console.press('a');
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(lines_after_opening(), joined({{0, " Start Upgrading ..."}}, closing_lines(20000)));

  // A second console on the same clock keeps the two outputs apart. The clock has already moved
  // on, so the lines are looked up without their times.
  testing::ScriptedConsole second(clock);
  write_settings("APP", "\t");
  // The first run left the state at completed, which would end the second one before it came to
  // the log.
  folder.write("uprocess.log", "2");
  second.press('a');
  Launcher again(Services{second, clock, folder.file(testing_support::kProgramName)});
  // MAIN leaves by throwing ProcessEnd; run() is not used because it is bound to the fixture's own
  // console.
  EXPECT_THROW(MAIN(again), platform::ProcessEnd);
  std::vector<std::string> screen = second.screen();
  EXPECT_NE(std::find(screen.begin(), screen.end(), "File \t cannot be open"), screen.end());
}

// Relative names of the settings are taken against the launcher's directory,
// whatever directory the run was started in.
TEST_F(LauncherRun, RelativeLogNameIsTakenInTheLaunchersDirectory) {
  write_settings("APP", "history.txt");
  folder.write("history.txt", "old\r\n");
  folder.write("uprocess.log", "2");
  console.press('a');
  EXPECT_EQ(run(), 0);
  // The record is added after the old content; 23:59:30 plus the 20 second pause gives 23:59:50.
  EXPECT_EQ(folder.read("history.txt"), "old\r\nAPP Upgrade completed at 20240309 23:59:50\r\n");
}

TEST_F(LauncherRun, CloseBoxDuringAPauseActsAtTheNextLine) {
  write_settings();
  folder.write("uprocess.log", "1");
  // The click falls between the polls at 10000 and 20000. The line of the second poll still comes
  // out, and the run ends there with status 0.
  console.click_close_at(15000);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(lines_after_opening(),
            (std::vector<TimedLine>{{0, " Waiting ..."}, {10000, " Waiting ..."},
                                    {20000, " Waiting ..."}}));
  EXPECT_EQ(folder.read("uprocess.log"), "1");
}

TEST_F(LauncherRun, CloseBoxAtTheFinalKeyWaitEndsTheRun) {
  write_settings();
  folder.write("uprocess.log", "3");
  console.click_close_at(0);
  // Taken up at the first line after the set-up: the first empty line.
  EXPECT_EQ(run(), 0);
  // Only one of the three empty opening lines gets out, so neither the message for state "3" nor
  // the key prompt is reached.
  EXPECT_EQ(console.screen(), std::vector<std::string>{""});
}

}  // namespace
}  // namespace mervid::launcher

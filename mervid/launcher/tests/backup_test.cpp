// The dated backup: which applications keep none, the backup's name, and
// the copy with its alerts, on real files.
#include "mervid/launcher/backup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "mervid/launcher/stamps.h"
#include "mervid/platform/file_name.h"
#include "mervid/platform/system_error.h"
#include "mervid/platform/process_end.h"
#include "mervid/testing/scripted_clock.h"
#include "mervid/testing/scripted_console.h"
#include "mervid/testing/test_folder.h"

namespace mervid::launcher {
namespace {

using console::AlertChoice;
using testing::HeldFile;
using testing::TestFolder;

struct NameCase {
  const char* name;
  bool due;
};

class BackupRule : public ::testing::TestWithParam<NameCase> {};

TEST_P(BackupRule, OnlyExactPrefixesKeepNoBackup) {
  EXPECT_EQ(backup_is_due(GetParam().name), GetParam().due) << '"' << GetParam().name << '"';
}

INSTANTIATE_TEST_SUITE_P(
    Names, BackupRule,
    ::testing::Values(NameCase{"VXNx", false}, NameCase{"VXNx Server", false},
                      NameCase{"VXNce2", false}, NameCase{"VXNce", false},
                      NameCase{"TALVO2", false}, NameCase{"TALVO", false},
                      NameCase{"VXN", true}, NameCase{"vxnx", true}, NameCase{"VXNc", true},
                      NameCase{" VXNx", true}, NameCase{"TALV", true}, NameCase{"VXNX", true},
                      NameCase{"", true}, NameCase{"APP", true}));

struct BackupNameCase {
  const char* program;
  const char* backup;
};

class BackupName : public ::testing::TestWithParam<BackupNameCase> {};

TEST_P(BackupName, PutsTheDateBeforeEveryUpperCaseExe) {
  EXPECT_EQ(backup_name(GetParam().program, {2024, 3, 9, 23, 59, 30}), GetParam().backup);
}

INSTANTIATE_TEST_SUITE_P(
    Names, BackupName,
    ::testing::Values(BackupNameCase{"C:\\APP\\PROG.EXE", "C:\\APP\\PROG_20240309.EXE"},
                      BackupNameCase{"PROG.EXE", "PROG_20240309.EXE"},
                      BackupNameCase{"C:\\APP\\prog.exe", "C:\\APP\\prog.exe"},
                      BackupNameCase{"PROG.Exe", "PROG.Exe"},
                      BackupNameCase{"C:\\OLD.EXE\\PROG.EXE",
                                     "C:\\OLD_20240309.EXE\\PROG_20240309.EXE"},
                      BackupNameCase{"PROG.EXE.EXE", "PROG_20240309.EXE_20240309.EXE"},
                      BackupNameCase{"PROG.EXEC", "PROG_20240309.EXEC"},
                      BackupNameCase{" PROG.EXE ", " PROG_20240309.EXE "},
                      BackupNameCase{".EXE", "_20240309.EXE"},
                      BackupNameCase{"", ""}));

// All byte values, over several blocks of the copy buffer and a part block.
std::string program_bytes() {
  std::string bytes;
  for (size_t i = 0; i < 3 * 65536 + 1234; ++i) bytes.push_back(static_cast<char>((i * 7 + i / 256) & 0xFF));
  return bytes;
}

class BackupCopy : public ::testing::Test {
 protected:
  BackupCopy() { launcher.MERVIDPATH2 = folder.path() + platform::kPathSeparator; }

  // Takes the backup; the exit status where it ended the launcher.
  std::optional<int> take(const std::string& program, const std::string& backup) {
    try {
      take_backup(launcher, program, backup, CallSite("test"));
    } catch (const platform::ProcessEnd& end) {
      return end.exit_status;
    }
    return std::nullopt;
  }

  void expect_alert(size_t index, int code, const char* description, const std::string& file,
                    platform::SystemError system_error) {
    auto alerts = console.alerts();
    ASSERT_GT(alerts.size(), index);
    const console::RunTimeError& error = alerts[index].error;
    EXPECT_EQ(error.subsystem, "BASE");
    EXPECT_EQ(error.code, code);
    EXPECT_EQ(error.description, description);
    EXPECT_EQ(error.file_name, file);
    EXPECT_EQ(error.system_error, system_error);
    EXPECT_TRUE(error.can_retry);
    EXPECT_TRUE(error.can_default);
    ASSERT_EQ(error.called_from.size(), 2u);
    EXPECT_EQ(error.called_from[0].routine, "take_backup");
    EXPECT_EQ(error.called_from[1].routine, "test");
  }

  TestFolder folder;
  testing::ScriptedClock clock;
  testing::ScriptedConsole console{clock};
  Launcher launcher{Services{console, clock, folder.file("mervid.exe")}};
};

TEST_F(BackupCopy, BackupIsByteIdenticalAndCarriesTheTimeOfTheCopy) {
  const std::string bytes = program_bytes();
  folder.write("PROG.EXE", bytes);
  testing::set_last_write(folder.file("PROG.EXE"), 1704067200);  // 2024-01-01
  EXPECT_EQ(take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE")), std::nullopt);
  EXPECT_EQ(folder.read("PROG_20240309.EXE"), bytes);
  EXPECT_EQ(folder.read("PROG.EXE"), bytes);
  EXPECT_NE(look_up_stamp(folder.file("PROG_20240309.EXE")),
            look_up_stamp(folder.file("PROG.EXE")));
  EXPECT_TRUE(console.events().empty());
}

TEST_F(BackupCopy, BackupOfTheSameDayIsOverwritten) {
  folder.write("PROG.EXE", "new program");
  folder.write("PROG_20240309.EXE", std::string(100000, 'o'));
  take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE"));
  EXPECT_EQ(folder.read("PROG_20240309.EXE"), "new program");
  EXPECT_TRUE(console.events().empty());
}

TEST_F(BackupCopy, EmptyProgramFileGivesAnEmptyBackup) {
  folder.write("PROG.EXE", "");
  take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE"));
  EXPECT_TRUE(folder.exists("PROG_20240309.EXE"));
  EXPECT_EQ(folder.read("PROG_20240309.EXE"), "");
}

// The backup's name is the program file's own: the create fails, since the
// copy holds the file, and the program file stays as it was, byte for byte.
TEST_F(BackupCopy, BackupNamedAsTheProgramFileFailsWith32AndLeavesItWhole) {
  const std::string bytes = program_bytes();
  folder.write("prog.exe", bytes);
  testing::set_last_write(folder.file("prog.exe"), 1704067200, 250);
  const auto stamp = look_up_stamp(folder.file("prog.exe"));
  console.answer(AlertChoice::Retry);
  console.answer(AlertChoice::Default);
  EXPECT_EQ(take(folder.file("prog.exe"), folder.file("prog.exe")), std::nullopt);
  ASSERT_EQ(console.alerts().size(), 2u);
  expect_alert(0, 2012, "Create error", folder.file("prog.exe"), 32);
  expect_alert(1, 2012, "Create error", folder.file("prog.exe"), 32);
  EXPECT_EQ(folder.read("prog.exe"), bytes);
  EXPECT_EQ(look_up_stamp(folder.file("prog.exe")), stamp);
}

TEST_F(BackupCopy, ExeInAFolderNameLeadsToAMissingFolder) {
  folder.make_folder("APP.EXE");
  const std::string program = folder.file("APP.EXE") + platform::kPathSeparator + "PROG.EXE";
  folder.write(std::string("APP.EXE") + platform::kPathSeparator + "PROG.EXE", "program");
  const std::string backup = backup_name(program, clock.local_now());
  EXPECT_NE(backup.find("APP_20240309.EXE"), std::string::npos);
  console.answer(AlertChoice::Default);
  take(program, backup);
  ASSERT_EQ(console.alerts().size(), 1u);
  expect_alert(0, 2012, "Create error", backup, 3);
  EXPECT_FALSE(folder.exists("APP_20240309.EXE"));
}

TEST_F(BackupCopy, MissingProgramFileRaisesTheOpenAlertUntilRetryFindsIt) {
  console.answer(AlertChoice::Retry);
  console.answer(AlertChoice::Retry, [&] { folder.write("PROG.EXE", "arrived"); });
  take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE"));
  ASSERT_EQ(console.alerts().size(), 2u);
  expect_alert(0, 2012, "Open error", folder.file("PROG.EXE"), 2);
  expect_alert(1, 2012, "Open error", folder.file("PROG.EXE"), 2);
  EXPECT_EQ(folder.read("PROG_20240309.EXE"), "arrived");
}

TEST_F(BackupCopy, OpenErrorNamesTheFileUntrimmedAndDefaultGoesOnWithoutBackup) {
  console.answer(AlertChoice::Default);
  EXPECT_EQ(take(" PROG.EXE", " PROG_20240309.EXE"), std::nullopt);
  ASSERT_EQ(console.alerts().size(), 1u);
  expect_alert(0, 2012, "Open error", " PROG.EXE", 2);

  console.answer(AlertChoice::Default);
  take(folder.file("no folder") + platform::kPathSeparator + "PROG.EXE", folder.file("B.EXE"));
  expect_alert(1, 2012, "Open error",
               folder.file("no folder") + platform::kPathSeparator + "PROG.EXE", 3);
  EXPECT_FALSE(folder.exists("B.EXE"));
}

TEST_F(BackupCopy, EmptyProgramNameRaisesTheOpenAlertWithNoFileNamed) {
  console.answer(AlertChoice::Default);
  take("", backup_name("", clock.local_now()));
  ASSERT_EQ(console.alerts().size(), 1u);
  EXPECT_EQ(console.alerts()[0].error.description, "Open error");
  EXPECT_EQ(console.alerts()[0].error.file_name, "");
  EXPECT_EQ(console.alerts()[0].error.system_error, 3u);
}

TEST_F(BackupCopy, QuitInTheOpenAlertEndsWithStatus1) {
  console.answer_quit();
  EXPECT_EQ(take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE")), 1);
  EXPECT_FALSE(folder.exists("PROG_20240309.EXE"));
}

// Held by another without sharing, or refused: the copy is skipped without
// a word.
TEST_F(BackupCopy, ProgramFileHeldElsewhereIsPassedOverWithoutAnAlert) {
  folder.write("PROG.EXE", "program");
  {
    HeldFile held(folder.file("PROG.EXE"));
    EXPECT_EQ(take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE")), std::nullopt);
  }
  EXPECT_TRUE(console.events().empty());
  EXPECT_FALSE(folder.exists("PROG_20240309.EXE"));

  // A folder of that name refuses access.
  folder.make_folder("DIR.EXE");
  take(folder.file("DIR.EXE"), folder.file("DIR_20240309.EXE"));
  EXPECT_TRUE(console.events().empty());
  EXPECT_FALSE(folder.exists("DIR_20240309.EXE"));
}

TEST_F(BackupCopy, BackupHeldElsewhereRaisesTheCreateAlertAndRetryMakesItOnceFree) {
  folder.write("PROG.EXE", "program");
  folder.write("PROG_20240309.EXE", "yesterday's copy, held");
  std::optional<HeldFile> held;
  held.emplace(folder.file("PROG_20240309.EXE"), HeldFile::Lets::Reading);
  console.answer(AlertChoice::Retry, [&] { held.reset(); });
  take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE"));
  ASSERT_EQ(console.alerts().size(), 1u);
  expect_alert(0, 2012, "Create error", folder.file("PROG_20240309.EXE"), 32);
  EXPECT_EQ(folder.read("PROG_20240309.EXE"), "program");
}

TEST_F(BackupCopy, ReadOnlyBackupRaisesTheCreateAlertWith5AndDefaultKeepsIt) {
  folder.write("PROG.EXE", "program");
  folder.write("PROG_20240309.EXE", "kept");
  testing::make_read_only(folder.file("PROG_20240309.EXE"));
  if (!testing::read_only_is_enforced(folder.file("PROG_20240309.EXE"))) {
    GTEST_SKIP() << "the system lets this user write read-only files";
  }
  console.answer(AlertChoice::Default);
  take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE"));
  expect_alert(0, 2012, "Create error", folder.file("PROG_20240309.EXE"), 5);
  EXPECT_EQ(folder.read("PROG_20240309.EXE"), "kept");
}

#ifndef _WIN32
// A write that fails (a full disk) raises the write alert with the
// system's number; "Retry" writes the rest of the block again. Once the
// writes are given up, or the launcher quits, the incomplete backup this
// run made is removed. The backup here is a link to a full device.
TEST_F(BackupCopy, WriteErrorRaisesTheWriteAlertAndTheIncompleteBackupGoes) {
  folder.write("PROG.EXE", program_bytes());
  ASSERT_EQ(::symlink("/dev/full", folder.file("PROG_20240309.EXE").c_str()), 0);
  console.answer(AlertChoice::Retry);
  console.answer(AlertChoice::Default);
  EXPECT_EQ(take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE")), std::nullopt);
  ASSERT_EQ(console.alerts().size(), 2u);
  expect_alert(0, 2016, "Write error", folder.file("PROG_20240309.EXE"), 112);
  expect_alert(1, 2016, "Write error", folder.file("PROG_20240309.EXE"), 112);
  EXPECT_FALSE(std::filesystem::is_symlink(folder.file("PROG_20240309.EXE")));
  EXPECT_EQ(folder.read("PROG.EXE"), program_bytes());

  ASSERT_EQ(::symlink("/dev/full", folder.file("PROG_20240309.EXE").c_str()), 0);
  console.answer_quit();
  EXPECT_EQ(take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE")), 1);
  EXPECT_FALSE(std::filesystem::is_symlink(folder.file("PROG_20240309.EXE")));
}

// A read of the program file that fails leaves no backup behind.
TEST_F(BackupCopy, ReadErrorDuringTheCopyRemovesTheIncompleteBackup) {
  // Reading a process's memory from address 0 fails.
  ASSERT_EQ(::symlink("/proc/self/mem", folder.file("PROG.EXE").c_str()), 0);
  take(folder.file("PROG.EXE"), folder.file("PROG_20240309.EXE"));
  EXPECT_TRUE(console.events().empty());
  EXPECT_FALSE(folder.exists("PROG_20240309.EXE"));
}
#endif

}  // namespace
}  // namespace mervid::launcher

// Sharing between openers of one file: the Win32 layer shows what Windows
// does (also between handles of one process), and the POSIX stand-in must
// refuse the same opens with the same error.
#include <gtest/gtest.h>

#include "mervid/platform/file.h"
#include "mervid/testing/test_folder.h"

namespace mervid::platform {
namespace {

using testing::HeldFile;
using testing::TestFolder;

enum class Opener { Reader, Creator, Updater, HolderSharingNothing, HolderLettingRead };

struct SharingCase {
  const char* label;
  Opener first;
  Opener second;
  bool second_opens;
};

struct Holding {
  OpenResult opened;
  std::unique_ptr<HeldFile> held;
};

Holding hold(Opener opener, const std::string& name) {
  switch (opener) {
    case Opener::Reader:
      return {File::open_for_reading(name), nullptr};
    case Opener::Creator:
      return {File::create_unshared(name), nullptr};
    case Opener::Updater:
      return {File::open_for_update(name), nullptr};
    case Opener::HolderSharingNothing:
      return {{}, std::make_unique<HeldFile>(name)};
    case Opener::HolderLettingRead:
      return {{}, std::make_unique<HeldFile>(name, HeldFile::Lets::Reading)};
  }
  return {};
}

class Sharing : public ::testing::TestWithParam<SharingCase> {};

TEST_P(Sharing, SecondOpenFollowsTheRulesOfWindows) {
  const SharingCase& c = GetParam();
  TestFolder folder;
  const std::string name = folder.file("shared.log");
  folder.write("shared.log", "content");
  Holding first = hold(c.first, name);
  ASSERT_TRUE(first.held || first.opened);

  Holding second = hold(c.second, name);
  if (c.second_opens) {
    EXPECT_TRUE(second.opened);
  } else {
    EXPECT_FALSE(second.opened);
    EXPECT_EQ(second.opened.error, kErrorSharingViolation);
  }
  second = {};
  first = {};
  // Only a creator that was let in empties the file.
  bool emptied = (c.first == Opener::Creator) || (c.second == Opener::Creator && c.second_opens);
  EXPECT_EQ(folder.read("shared.log"), emptied ? "" : "content");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Sharing,
    ::testing::Values(
        SharingCase{"ReaderThenReader", Opener::Reader, Opener::Reader, true},
        SharingCase{"ReaderThenUpdater", Opener::Reader, Opener::Updater, true},
        SharingCase{"ReaderThenCreator", Opener::Reader, Opener::Creator, false},
        SharingCase{"UpdaterThenReader", Opener::Updater, Opener::Reader, true},
        SharingCase{"UpdaterThenCreator", Opener::Updater, Opener::Creator, false},
        SharingCase{"CreatorThenReader", Opener::Creator, Opener::Reader, false},
        SharingCase{"CreatorThenUpdater", Opener::Creator, Opener::Updater, false},
        SharingCase{"CreatorThenCreator", Opener::Creator, Opener::Creator, false},
        SharingCase{"UnsharedHolderThenReader", Opener::HolderSharingNothing, Opener::Reader,
                    false},
        SharingCase{"UnsharedHolderThenUpdater", Opener::HolderSharingNothing,
                    Opener::Updater, false},
        SharingCase{"ReadSharingHolderThenReader", Opener::HolderLettingRead, Opener::Reader,
                    true},
        SharingCase{"ReadSharingHolderThenUpdater", Opener::HolderLettingRead,
                    Opener::Updater, false},
        SharingCase{"ReadSharingHolderThenCreator", Opener::HolderLettingRead,
                    Opener::Creator, false}),
    [](const auto& info) { return std::string(info.param.label); });

// The backup whose name is the program file's own: the copy holds the
// program file for reading, and the creation must fail instead of emptying
// the very file being copied.
TEST(SharingOwnFiles, CreatingAFileThatTheProcessReadsFailsAndKeepsIt) {
  TestFolder folder;
  folder.write("prog.exe", "MZ program");
  OpenResult source = File::open_for_reading(folder.file("prog.exe"));
  ASSERT_TRUE(source);
  OpenResult backup = File::create_unshared(folder.file("prog.exe"));
  EXPECT_EQ(backup.error, kErrorSharingViolation);
  char buffer[16];
  Transfer got = source.file.read(buffer, sizeof buffer);
  EXPECT_EQ(std::string(buffer, got.bytes), "MZ program");
}

TEST(SharingOwnFiles, ClosingLetsTheNextOpenerIn) {
  TestFolder folder;
  folder.write("uprocess.log", "2");
  {
    OpenResult writer = File::create_unshared(folder.file("uprocess.log"));
    ASSERT_TRUE(writer);
    EXPECT_FALSE(File::open_for_reading(folder.file("uprocess.log")));
  }
  EXPECT_TRUE(File::open_for_reading(folder.file("uprocess.log")));
  HeldFile held(folder.file("uprocess.log"));
  EXPECT_FALSE(File::open_for_reading(folder.file("uprocess.log")));
  held.release();
  EXPECT_TRUE(File::open_for_reading(folder.file("uprocess.log")));
}

}  // namespace
}  // namespace mervid::platform

#include "mervid/testing/scripted_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mervid/console/key_codes.h"
#include "mervid/platform/process_end.h"
#include "mervid/testing/scripted_clock.h"

namespace mervid::testing {
namespace {

struct Closed {};

TEST(ScriptedConsole, RecordsOutputWithItsVirtualTime) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console.press('a');
  console.line("first");
  clock.sleep(1500);
  console.set_up("APP Upgrade", [] {});
  console.line("");
  console.key_wait();
  ASSERT_EQ(console.events().size(), 4u);
  EXPECT_EQ(console.events()[1].kind, ConsoleEvent::Kind::SetUp);
  EXPECT_EQ(console.events()[1].text, "APP Upgrade");
  EXPECT_EQ(console.events()[2].at, 1500u);
  EXPECT_EQ(console.events()[3].key, 'a');
  EXPECT_EQ(console.screen(),
            (std::vector<std::string>{"first", "", "Press any key to continue..."}));
  EXPECT_THROW(console.key_wait(), ScriptExhausted);
}

TEST(ScriptedConsole, CloseRequestActsAtTheFirstOutputAfterItOnceSetUp) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console.click_close_at(0);
  console.line("plain window");  // no close action yet
  console.set_up("x", [] { throw Closed{}; });
  console.click_close_at(10000);
  clock.sleep(9999);
  console.line("before");
  clock.sleep(5000);
  EXPECT_THROW(console.line("after"), Closed);
  EXPECT_EQ(console.screen().back(), "after");
}

TEST(ScriptedConsole, EntryFieldTakesOneCharacterOrAnEndingKey) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  std::string field = " ";
  console.press(console::keys::kUp);
  console.type("y");
  EXPECT_EQ(console.read_one_character(field), 'y');
  EXPECT_EQ(field, "Y");
  field = " ";
  console.press(console::kKeyEsc);
  EXPECT_EQ(console.read_one_character(field), console::kKeyEsc);
  EXPECT_EQ(field, " ");
}

TEST(ScriptedConsole, AlertAnswersAreCheckedAgainstItsButtons) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console::RunTimeError open_error{"BASE", 2012, "Open error", "PROG.EXE", "", 2, true, true, {}};
  console.answer(console::AlertChoice::Default);
  EXPECT_EQ(console.alert(open_error), console::AlertChoice::Default);

  console::RunTimeError bound{"BASE", 1132, "Bound error", "", "array access", 0, false, false, {}};
  console.answer(console::AlertChoice::Retry);
  EXPECT_THROW(console.alert(bound), ScriptExhausted);
  console.answer_quit();
  try {
    console.alert(bound);
    FAIL() << "Quit came back";
  } catch (const platform::ProcessEnd& end) {
    EXPECT_EQ(end.exit_status, 1);
  }
  ASSERT_EQ(console.alerts().size(), 3u);
  EXPECT_FALSE(console.alerts()[2].choice.has_value());
  EXPECT_EQ(console.alerts()[2].error.code, 1132);
}

TEST(ScriptedConsole, ActionOfAKeyRunsWhenTheKeyIsTaken) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  std::vector<int> seen;
  console.press('n', [&] { seen.push_back(1); });
  console.press(console::kKeyEsc);
  std::string field = " ";
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(console.read_one_character(field), 'n');
  EXPECT_EQ(seen, std::vector<int>{1});
  EXPECT_EQ(console.read_one_character(field), console::kKeyEsc);
  EXPECT_EQ(seen, std::vector<int>{1});
}

TEST(ScriptedConsole, ActionOfAnAnswerRunsWhileTheAlertIsShown) {
  ScriptedClock clock;
  ScriptedConsole console(clock);
  console::RunTimeError open_error{"BASE", 2012, "Open error", "PROG.EXE", "", 2, true, true, {}};
  int mended = 0;
  console.answer(console::AlertChoice::Retry, [&] { ++mended; });
  EXPECT_EQ(mended, 0);
  EXPECT_EQ(console.alert(open_error), console::AlertChoice::Retry);
  EXPECT_EQ(mended, 1);
  ASSERT_EQ(console.alerts().size(), 1u);
  EXPECT_EQ(console.alerts()[0].choice, console::AlertChoice::Retry);
}

}  // namespace
}  // namespace mervid::testing

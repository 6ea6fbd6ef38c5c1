#include "mervid/testing/scripted_clock.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mervid::testing {
namespace {

TEST(ScriptedClock, OnlySleepsMoveTimeAndActionsRunAtTheirTimes) {
  ScriptedClock clock;
  std::vector<std::string> seen;
  clock.at(30000, [&] { seen.push_back("30s at " + std::to_string(clock.milliseconds())); });
  clock.at(10, [&] {
    seen.push_back("10ms at " + std::to_string(clock.milliseconds()));
    clock.at(15, [&] { seen.push_back("15ms at " + std::to_string(clock.milliseconds())); });
  });
  EXPECT_EQ(clock.milliseconds(), 0u);
  clock.sleep(20);
  EXPECT_EQ(clock.milliseconds(), 20u);
  EXPECT_EQ(seen, (std::vector<std::string>{"10ms at 10", "15ms at 15"}));
  while (clock.milliseconds() < 30000) clock.sleep(20);
  EXPECT_EQ(seen.back(), "30s at 30000");
  EXPECT_EQ(clock.longest_sleep(), 20u);
  EXPECT_EQ(clock.sleep_count(), 1500u);
}

TEST(ScriptedClock, LocalTimeRunsFromItsStartAcrossDays) {
  ScriptedClock clock({2024, 2, 28, 23, 59, 50});
  EXPECT_EQ(clock.local_now(), (platform::LocalDateTime{2024, 2, 28, 23, 59, 50}));
  clock.sleep(10999);
  EXPECT_EQ(clock.local_now(), (platform::LocalDateTime{2024, 2, 29, 0, 0, 0}));
  EXPECT_EQ(add_seconds({2023, 12, 31, 23, 0, 0}, 3600 + 86400 * 59),
            (platform::LocalDateTime{2024, 2, 29, 0, 0, 0}));
  EXPECT_EQ(add_seconds({2023, 2, 28, 12, 0, 0}, 86400), (platform::LocalDateTime{2023, 3, 1, 12, 0, 0}));
}

TEST(ScriptedClock, SleepPastTheLimitThrows) {
  ScriptedClock clock;
  clock.set_time_limit(1000);
  clock.sleep(1000);
  EXPECT_THROW(clock.sleep(1), VirtualTimeOut);
  EXPECT_EQ(clock.milliseconds(), 1000u);
}

}  // namespace
}  // namespace mervid::testing

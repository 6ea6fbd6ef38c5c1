#include "mervid/platform/clock.h"

#include <gtest/gtest.h>

#include <ctime>

namespace mervid::platform {
namespace {

TEST(SystemClock, SleepsMoveTheMillisecondCountOn) {
  SystemClock clock;
  std::uint64_t start = clock.milliseconds();
  for (int i = 0; i < 5; ++i) clock.sleep(20);
  std::uint64_t elapsed = clock.milliseconds() - start;
  // The system's tick may be coarser than a millisecond.
  EXPECT_GE(elapsed, 90u);
}

TEST(SystemClock, LocalTimeIsTheCalendarsOwn) {
  SystemClock clock;
  std::time_t now = std::time(nullptr);
  LocalDateTime local = clock.local_now();
  std::tm expected = *std::localtime(&now);
  EXPECT_EQ(local.year, expected.tm_year + 1900);
  EXPECT_EQ(local.month, expected.tm_mon + 1);
  EXPECT_EQ(local.day, expected.tm_mday);
  int seconds = local.hour * 3600 + local.minute * 60 + local.second;
  int expected_seconds = expected.tm_hour * 3600 + expected.tm_min * 60 + expected.tm_sec;
  EXPECT_LE(std::abs(seconds - expected_seconds), 2);
}

}  // namespace
}  // namespace mervid::platform

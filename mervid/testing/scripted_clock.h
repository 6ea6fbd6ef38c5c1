// A clock on virtual time for tests: its milliseconds move only when the code
// under test sleeps, so pauses of many seconds cost no real time. Actions can
// be scheduled at virtual times (a state file that changes at 30 seconds);
// the local date and time run from a start that the test gives.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

#include "mervid/platform/clock.h"

namespace mervid::testing {

// Thrown by a sleep that would pass the time limit: a run that would wait
// forever ends the test instead.
struct VirtualTimeOut : std::runtime_error {
  VirtualTimeOut() : std::runtime_error("the virtual time limit was reached") {}
};

class ScriptedClock final : public platform::Clock {
 public:
  static constexpr platform::LocalDateTime kDefaultStart{2024, 3, 9, 23, 59, 30};
  static constexpr std::uint64_t kDefaultLimit = 60 * 60 * 1000;  // an hour

  explicit ScriptedClock(platform::LocalDateTime start = kDefaultStart);

  std::uint64_t milliseconds() override { return now_; }
  // Moves virtual time on; runs, in the order of their times, the actions
  // that fall due up to the new time, each at its own time.
  void sleep(std::uint32_t milliseconds) override;
  // The start plus the whole seconds of virtual time.
  platform::LocalDateTime local_now() override;

  void at(std::uint64_t milliseconds, std::function<void()> action);
  void set_time_limit(std::uint64_t milliseconds) { limit_ = milliseconds; }

  std::uint64_t sleep_count() const { return sleep_count_; }
  std::uint32_t longest_sleep() const { return longest_sleep_; }

 private:
  struct Scheduled {
    std::uint64_t due;
    std::uint64_t order;
    std::function<void()> action;
  };

  platform::LocalDateTime start_;
  std::uint64_t now_ = 0;
  std::uint64_t limit_ = kDefaultLimit;
  std::uint64_t sleep_count_ = 0;
  std::uint32_t longest_sleep_ = 0;
  std::uint64_t next_order_ = 0;
  std::vector<Scheduled> scheduled_;
};

// `start` moved on by `seconds`, across days, months and years.
platform::LocalDateTime add_seconds(const platform::LocalDateTime& start, std::uint64_t seconds);

}  // namespace mervid::testing

#include "mervid/testing/scripted_clock.h"

#include <algorithm>

namespace mervid::testing {
namespace {

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and
// back (the civil-calendar algorithms in their usual era form).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void civil_from_days(std::int64_t z, int& year, int& month, int& day) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<std::int64_t>(yoe) + era * 400 + (month <= 2));
}

}  // namespace

platform::LocalDateTime add_seconds(const platform::LocalDateTime& start, std::uint64_t seconds) {
  std::int64_t total = days_from_civil(start.year, start.month, start.day) * 86400 +
                       start.hour * 3600 + start.minute * 60 + start.second +
                       static_cast<std::int64_t>(seconds);
  std::int64_t days = total / 86400;
  std::int64_t rest = total % 86400;
  platform::LocalDateTime moved;
  civil_from_days(days, moved.year, moved.month, moved.day);
  moved.hour = static_cast<int>(rest / 3600);
  moved.minute = static_cast<int>(rest / 60 % 60);
  moved.second = static_cast<int>(rest % 60);
  return moved;
}

ScriptedClock::ScriptedClock(platform::LocalDateTime start) : start_(start) {}

void ScriptedClock::sleep(std::uint32_t milliseconds) {
  std::uint64_t until = now_ + milliseconds;
  if (until > limit_) throw VirtualTimeOut();
  ++sleep_count_;
  longest_sleep_ = std::max(longest_sleep_, milliseconds);
  for (;;) {
    auto next = std::min_element(scheduled_.begin(), scheduled_.end(),
                                 [](const Scheduled& a, const Scheduled& b) {
                                   return a.due != b.due ? a.due < b.due : a.order < b.order;
                                 });
    if (next == scheduled_.end() || next->due > until) break;
    now_ = std::max(now_, next->due);
    std::function<void()> action = std::move(next->action);
    scheduled_.erase(next);
    action();  // may schedule further actions
  }
  now_ = until;
}

platform::LocalDateTime ScriptedClock::local_now() { return add_seconds(start_, now_ / 1000); }

void ScriptedClock::at(std::uint64_t milliseconds, std::function<void()> action) {
  scheduled_.push_back({milliseconds, next_order_++, std::move(action)});
}

}  // namespace mervid::testing

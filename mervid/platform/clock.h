// Time as the launcher's run sees it: a millisecond count for its pauses,
// sleeps, and the local date and time for its records.
//
// The run takes a Clock, so that tests can drive it on virtual time; the
// program gives it the system's clock.
#pragma once

#include <cstdint>

#include "mervid/platform/local_time.h"

namespace mervid::platform {

class Clock {
 public:
  virtual ~Clock() = default;

  // A count of milliseconds that only goes forward; its start is arbitrary.
  virtual std::uint64_t milliseconds() = 0;

  // Waits `milliseconds` and does nothing else meanwhile.
  virtual void sleep(std::uint32_t milliseconds) = 0;

  virtual LocalDateTime local_now() = 0;
};

class SystemClock final : public Clock {
 public:
  std::uint64_t milliseconds() override;
  void sleep(std::uint32_t milliseconds) override;
  LocalDateTime local_now() override;
};

}  // namespace mervid::platform

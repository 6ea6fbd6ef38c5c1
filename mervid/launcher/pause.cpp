#include "mervid/launcher/pause.h"

#include <cstdint>

namespace mervid::launcher {
namespace {

constexpr std::uint32_t kSleepMilliseconds = 20;

}  // namespace

void pause_seconds(Launcher& launcher, int seconds) {
  const std::uint64_t start = launcher.clock.milliseconds();
  const std::uint64_t length = static_cast<std::uint64_t>(seconds) * 1000;
  while (!launcher.end_requested && launcher.clock.milliseconds() - start < length) {
    launcher.clock.sleep(kSleepMilliseconds);
  }
}

}  // namespace mervid::launcher

#include "mervid/platform/clock.h"

#include <windows.h>

namespace mervid::platform {

std::uint64_t SystemClock::milliseconds() { return GetTickCount64(); }

void SystemClock::sleep(std::uint32_t milliseconds) { Sleep(milliseconds); }

LocalDateTime SystemClock::local_now() {
  SYSTEMTIME now;
  GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

}  // namespace mervid::platform

#include "korvane/platform/local_clock.h"

#include <windows.h>

namespace korvane::platform {

LocalTime local_now() {
  SYSTEMTIME st;
  GetLocalTime(&st);
  return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
}

}  // namespace korvane::platform

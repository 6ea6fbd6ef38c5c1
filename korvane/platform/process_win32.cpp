#include "korvane/platform/process.h"

#include <windows.h>

namespace korvane::platform {

void exit_process(int status) {
  ExitProcess(static_cast<UINT>(status));
}

}  // namespace korvane::platform

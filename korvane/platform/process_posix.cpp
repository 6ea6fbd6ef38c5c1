#include "korvane/platform/process.h"

#include <unistd.h>

namespace korvane::platform {

void exit_process(int status) { ::_exit(status); }

}  // namespace korvane::platform

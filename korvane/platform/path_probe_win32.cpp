#include "korvane/platform/path_probe.h"

#include <windows.h>

#include "korvane/platform/wide_text.h"

namespace korvane::platform {

PathPresence probe_path(const std::string& name) {
  if (GetFileAttributesW(to_wide(name).c_str()) != INVALID_FILE_ATTRIBUTES) {
    return PathPresence::Present;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_BAD_NETPATH:
      return PathPresence::Absent;
    default:
      return PathPresence::Present;
  }
}

}  // namespace korvane::platform

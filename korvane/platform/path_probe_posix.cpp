#include "korvane/platform/path_probe.h"

#include <cerrno>
#include <sys/stat.h>

namespace korvane::platform {

PathPresence probe_path(const std::string& name) {
  struct stat info;
  // lstat: a link that leads nowhere is still a name that is taken.
  if (::lstat(name.c_str(), &info) == 0) return PathPresence::Present;
  return errno == ENOENT || errno == ENOTDIR ? PathPresence::Absent : PathPresence::Present;
}

}  // namespace korvane::platform

// The POSIX stand-in's read-only attribute: a file that nobody may write.
//
// The permission bits are looked at, not what the system would allow, since
// it lets the superuser write such a file; the search lists the attribute and
// the file layer refuses writing and removal by the same rule.
#pragma once

#include <sys/stat.h>

namespace mervid::platform {

inline bool is_read_only(const struct stat& info) { return (info.st_mode & 0222) == 0; }

}  // namespace mervid::platform

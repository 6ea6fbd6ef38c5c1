// The POSIX stand-in's emulation of Windows file sharing, inside the process.
//
// Every file that the stand-in holds open is registered with what it reads
// or writes and what it lets others do. An open is refused, as Windows
// refuses it with error 32, when it wants what a holder does not share, or
// does not share what a holder already does. Only this process's own files
// take part: other processes are not seen.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace mervid::platform {

struct ShareClaim {
  bool reads = false;
  bool writes = false;
  bool shares_reading = false;
  bool shares_writing = false;
};

struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;

  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

using ShareToken = std::uint64_t;  // 0: not registered

// True when `claim` may be added beside the holders of `file`.
bool share_allowed(const FileIdentity& file, const ShareClaim& claim);

// True while any opener of this process holds `file`.
bool is_held(const FileIdentity& file);

ShareToken register_share(const FileIdentity& file, const ShareClaim& claim);
void release_share(ShareToken token);

}  // namespace mervid::platform

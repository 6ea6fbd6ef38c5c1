// The dated backup of the program file, taken once before the upgrade
// script runs: the rule that exempts some applications, the backup's name,
// and the copy with its error alerts.
#pragma once

#include <string>

#include "mervid/launcher/call_site.h"
#include "mervid/launcher/launcher.h"
#include "mervid/platform/local_time.h"

namespace mervid::launcher {

// False for the applications that keep no backup: a name that begins with
// "VXNx", "VXNce" or "TALVO", bytes and case exactly as written.
bool backup_is_due(const std::string& CAPPNAME);

// `CPROGFILE` with every upper-case ".EXE" in it, folder names included,
// replaced by "_", the date of `today` as YYYYMMDD and ".EXE". A name
// without one stays as it is, so that the backup's name is the program
// file's own.
std::string backup_name(const std::string& CPROGFILE, const platform::LocalDateTime& today);

// Copies `CPROGFILE` to `CBACKUPFILE` through one buffer of 64 KiB: the
// program file is opened letting others read and write it, the backup is
// created (an existing one emptied) sharing nothing.
//
// An open refused for sharing or access is passed over without a word.
// Other failures of the open, the create and the writes raise their alerts
// ("Quit", "Retry", "Default"): "Retry" repeats the failed call, "Default"
// gives the backup up. A backup that this call created and could not
// complete (a read of the program file failed, or the writes were given up
// or ended by "Quit") is removed, so that no partial copy stands under the
// dated name; a file that is the program file itself is never removed.
void take_backup(Launcher& launcher, const std::string& CPROGFILE, const std::string& CBACKUPFILE,
                 const CallSite& caller);

}  // namespace mervid::launcher

// The settings read: "mervid.ini" in the launcher's directory, one value a
// line, read once at the start of the run.
#pragma once

#include "mervid/launcher/call_site.h"
#include "mervid/launcher/launcher.h"

namespace mervid::launcher {

// Takes lines 1 to 6 of `MERVIDPATH2` + "mervid.ini" into `CAPPNAME`,
// `CPROGFILE`, two values that nothing reads, `CLOGFILE` and `CCHECKFILE`,
// each as it stands. The first line that the file does not have raises the
// index error there. Where the existence test does not find the file,
// "Error : mervid.ini not found" is shown, a key awaited and the launcher
// ended.
void read_settings(Launcher& launcher, const CallSite& caller);

}  // namespace mervid::launcher

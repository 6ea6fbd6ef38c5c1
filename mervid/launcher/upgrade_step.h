// The upgrade step, entered once after the state wait has seen the start
// state: the dated backup of the program file, the upgrade script, the check
// that the program file was replaced with its retry prompt, and then the
// completion records.
//
// It works on the launcher's values (`MERVIDPATH2`, `CAPPNAME`,
// `CPROGFILE`, `CCHECKFILE`, `CLOGFILE`) and services (console, clock,
// `QUIT1`); `caller` is where `MAIN` stands, for the "Called from" lines of
// its error alerts. It returns once the completion records are written, or
// ends the launcher inside itself.
#pragma once

#include "mervid/launcher/call_site.h"
#include "mervid/launcher/launcher.h"

namespace mervid::launcher {

void run_upgrade_step(Launcher& launcher, const CallSite& caller);

}  // namespace mervid::launcher

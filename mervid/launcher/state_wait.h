// The wait on the upgrade-state file: a poll at once, then one every 10
// seconds, with no limit, until the file shows the start state "2" (then 20
// seconds more before the upgrade begins). State "1" shows " Waiting ..." at
// each poll; state "3" shows " Upgrade Already Completed", awaits a key and
// ends the launcher; a missing file or any other first byte shows nothing.
#pragma once

#include "mervid/launcher/call_site.h"
#include "mervid/launcher/launcher.h"

namespace mervid::launcher {

void wait_for_start(Launcher& launcher, const CallSite& caller);

}  // namespace mervid::launcher

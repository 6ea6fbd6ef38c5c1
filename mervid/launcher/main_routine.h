// MAIN: the launcher's run from its start to its end.
//
// It makes the launcher's own directory the working directory, reads the
// settings, has the console set up, shows the opening lines, waits on the
// upgrade-state file for the start state, runs the upgrade step, shows the
// closing lines and ends after a key. It never returns: every way out ends
// the launcher (`QUIT1`, or an alert's "Quit"), which the entry point
// catches as platform::ProcessEnd.
#pragma once

#include "mervid/launcher/launcher.h"

namespace mervid::launcher {

[[noreturn]] void MAIN(Launcher& launcher);

}  // namespace mervid::launcher

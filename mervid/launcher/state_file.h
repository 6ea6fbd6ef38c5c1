// The upgrade-state file "uprocess.log" in the launcher's directory: the
// state read at each poll of the wait. Its states "1" and "2" are written by
// a program outside the launcher; the launcher writes only the completion
// state (completion_records.h).
#pragma once

#include <optional>
#include <string>

#include "mervid/launcher/call_site.h"
#include "mervid/launcher/launcher.h"

namespace mervid::launcher {

// Nothing where the existence test does not find the file; else the first
// byte of its first line, or the empty text where that line is empty. A
// file that yields no line (empty, or not readable at this moment) raises
// the index error.
std::optional<std::string> read_state(Launcher& launcher, const CallSite& caller);

}  // namespace mervid::launcher

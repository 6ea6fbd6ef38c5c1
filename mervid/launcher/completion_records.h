// The completion records, written once the upgrade has succeeded: the state
// file rewritten with the completion state, then the history line appended
// to the upgrade log where one is set.
#pragma once

#include <string>

#include "mervid/launcher/launcher.h"

namespace mervid::launcher {

// "uprocess.log" in `MERVIDPATH2` becomes the 21 bytes "3,Upgrade
// Completed" CR LF, created without sharing. A file that cannot be created
// (held open elsewhere, read-only) keeps what it held, without a word.
void rewrite_state(const std::string& MERVIDPATH2);

// Where `CLOGFILE` is set (not equal to the empty text), appends
// `CAPPNAME` + " Upgrade completed at " + YYYYMMDD HH:MM:SS (local time
// now) + CR LF right after the log's last byte. A log that cannot be
// opened (it is never created) is named on the console line "File " +
// `CLOGFILE` + " cannot be open", and the run goes on.
void append_history_line(Launcher& launcher);

// Both, in this order.
void write_completion_records(Launcher& launcher);

}  // namespace mervid::launcher

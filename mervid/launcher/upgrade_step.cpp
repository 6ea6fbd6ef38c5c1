#include "mervid/launcher/upgrade_step.h"

#include "mervid/launcher/completion_records.h"

namespace mervid::launcher {

// The backup, the script run and the replacement check come before the
// records; for now the step writes the records alone.
void run_upgrade_step(Launcher& launcher, const CallSite& caller) {
  write_completion_records(launcher);
}

}  // namespace mervid::launcher

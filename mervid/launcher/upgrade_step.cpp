#include "mervid/launcher/upgrade_step.h"

#include "mervid/console/key_codes.h"
#include "mervid/launcher/backup.h"
#include "mervid/launcher/completion_records.h"
#include "mervid/launcher/pause.h"
#include "mervid/launcher/replacement_check.h"
#include "mervid/launcher/stamps.h"
#include "mervid/platform/directory_search.h"
#include "mervid/platform/process.h"

namespace mervid::launcher {
namespace {

// A script that cannot be started counts as one that changed nothing.
void run_upgrade_script(const Launcher& launcher) {
  platform::run_script_and_wait(launcher.MERVIDPATH2 + "mervid.bat");
}

// The lookups after a script run: the program file's stamp, and whether
// the lookup found the file at all (where it did not, the stamp keeps its
// value); then the check file, where one is set.
void look_up_after_run(const Launcher& launcher, AttemptResult& attempt) {
  std::optional<std::string> stamp = look_up_stamp(launcher.CPROGFILE);
  attempt.program_file_found = stamp.has_value();
  if (stamp) attempt.CSTAMPAFTER = *stamp;
  if (attempt.LCHECK) attempt.ACHECK = platform::search_directory(launcher.CCHECKFILE);
}

// The retry prompt; Esc ends the launcher, any other key that ends the
// read tries again.
void ask_to_retry(Launcher& launcher) {
  console::Console& console = launcher.console;
  console.line("");
  console.line(" Warnning : CANNOT Upgrade the Programme, May have some other user using the system.");
  console.line("");
  console.line(" Please inform ALL other user(s) exit the system !");
  console.line(" Press any key to re-try or Press Esc to abort upgrade.");
  launcher.M_ANS.assign(1, ' ');
  launcher.GETLIST.push_back(&launcher.M_ANS);
  const int key = console.read_one_character(launcher.M_ANS);
  launcher.GETLIST.clear();
  if (key == console::keys::kEsc) launcher.QUIT1();
}

}  // namespace

void run_upgrade_step(Launcher& launcher, const CallSite& caller) {
  const CallSite site("run_upgrade_step", &caller);
  console::Console& console = launcher.console;

  const bool LBACKUP = backup_is_due(launcher.CAPPNAME);
  if (LBACKUP) {
    const std::string CBACKUPFILE = backup_name(launcher.CPROGFILE, launcher.clock.local_now());
    take_backup(launcher, launcher.CPROGFILE, CBACKUPFILE, site);
  }

  AttemptResult attempt;
  attempt.LCHECK = check_file_is_set(launcher.CCHECKFILE);
  attempt.CSTAMPBEFORE = look_up_stamp(launcher.CPROGFILE).value_or("");

  console::SHOWPROGRESSPERCENT(console, 30);
  run_upgrade_script(launcher);
  console::SHOWPROGRESSPERCENT(console, 50);
  look_up_after_run(launcher, attempt);

  // No limit on the passes: the user leaves with Esc. The before-stamp
  // stays the one from before the first run.
  while (attempt_failed(attempt)) {
    ask_to_retry(launcher);
    run_upgrade_script(launcher);
    look_up_after_run(launcher, attempt);
    pause_seconds(launcher, 20);
  }

  write_completion_records(launcher);
}

}  // namespace mervid::launcher

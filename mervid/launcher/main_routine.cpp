#include "mervid/launcher/main_routine.h"

#include "mervid/launcher/settings_file.h"
#include "mervid/launcher/state_wait.h"
#include "mervid/launcher/upgrade_step.h"
#include "mervid/platform/file_name.h"
#include "mervid/platform/program_path.h"

namespace mervid::launcher {
namespace {

// The program's directory, up to and including the last separator.
std::string folder_of(const std::string& program_path) {
  const size_t separator = program_path.rfind(platform::kPathSeparator);
  return separator == std::string::npos ? std::string() : program_path.substr(0, separator + 1);
}

}  // namespace

// Texts are compared under one rule throughout the run (texts_equal).
void MAIN(Launcher& launcher) {
  console::Console& console = launcher.console;

  launcher.MERVIDPATH2 = folder_of(launcher.program_path);
  // Relative names from the settings are taken against the launcher's
  // directory; where the change fails they are taken against the directory
  // the launcher was started in.
  platform::change_working_directory(launcher.MERVIDPATH2);

  launcher.CAPPNAME.clear();
  launcher.CPROGFILE.clear();
  launcher.CLOGFILE.clear();
  launcher.CCHECKFILE.clear();
  launcher.CSTATE.clear();
  read_settings(launcher, CallSite("MAIN"));

  console.set_up(launcher.CAPPNAME + " Upgrade", [&launcher] { launcher.QUIT1(); });
  console.line("");
  console.line("");
  console.line("");
  console.line(" Upgrading");
  console::SHOWPROGRESSPERCENT(console, 10);

  wait_for_start(launcher, CallSite("MAIN"));
  run_upgrade_step(launcher, CallSite("MAIN"));

  console::SHOWPROGRESSPERCENT(console, 100);
  console.line("");
  console.line(" " + launcher.CAPPNAME + " Upgrade completed");
  console.line("");
  console.line(" Please close this upgrading programme ");
  console.line(" and then Re-start the " + launcher.CAPPNAME);
  console.key_wait();
  launcher.QUIT1();
}

}  // namespace mervid::launcher

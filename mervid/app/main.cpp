// The upgrade launcher's entry point: the run on the system's clock and the
// running program's path, with its console. The run ends by
// platform::ProcessEnd, caught here alone once every file it held is closed.
#include "mervid/app/plain_console.h"
#include "mervid/launcher/main_routine.h"
#include "mervid/platform/clock.h"
#include "mervid/platform/process_end.h"
#include "mervid/platform/program_path.h"

// The command line is not looked at.
int main() {
  mervid::platform::SystemClock clock;
  mervid::app::PlainConsole console;
  mervid::launcher::Launcher launcher(
      {console, clock, mervid::platform::running_program_path()});
  try {
    mervid::launcher::MAIN(launcher);
  } catch (const mervid::platform::ProcessEnd& end) {
    return end.exit_status;
  }
}

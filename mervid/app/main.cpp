// The upgrade launcher's entry point: the run on the system's clock and the
// running program's path, with its console. The run ends by
// platform::ProcessEnd, caught here alone once every file it held is closed;
// the console's window closes with it.
//
// On Windows the console is the launcher's own window. Natively a terminal
// stands in for it; where the standard streams are no terminal, the console
// is plain text on them.
#include <memory>

#include "mervid/console/text_console.h"
#include "mervid/launcher/main_routine.h"
#include "mervid/platform/clock.h"
#include "mervid/platform/process_end.h"
#include "mervid/platform/program_path.h"

#ifdef _WIN32
#include "mervid/console/console_window.h"
#else
#include <unistd.h>

#include "mervid/app/plain_console.h"
#include "mervid/console/terminal_device.h"
#endif

namespace {

struct ChosenConsole {
  std::unique_ptr<mervid::console::ConsoleDevice> device;
  std::unique_ptr<mervid::console::Console> console;
};

ChosenConsole choose_console() {
  ChosenConsole chosen;
#ifdef _WIN32
  chosen.device = std::make_unique<mervid::console::ConsoleWindow>();
#else
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    chosen.console = std::make_unique<mervid::app::PlainConsole>();
    return chosen;
  }
  chosen.device = std::make_unique<mervid::console::TerminalDevice>(STDIN_FILENO, STDOUT_FILENO);
#endif
  chosen.console = std::make_unique<mervid::console::TextConsole>(*chosen.device);
  return chosen;
}

}  // namespace

// The command line is not looked at.
int main() {
  mervid::platform::SystemClock clock;
  ChosenConsole chosen = choose_console();
  mervid::launcher::Launcher launcher(
      {*chosen.console, clock, mervid::platform::running_program_path()});
  try {
    mervid::launcher::MAIN(launcher);
  } catch (const mervid::platform::ProcessEnd& end) {
    return end.exit_status;
  }
}

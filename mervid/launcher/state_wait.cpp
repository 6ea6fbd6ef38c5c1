#include "mervid/launcher/state_wait.h"

#include "mervid/launcher/pause.h"
#include "mervid/launcher/state_file.h"
#include "mervid/launcher/text_equality.h"

namespace mervid::launcher {

void wait_for_start(Launcher& launcher, const CallSite& caller) {
  for (;;) {
    if (auto state = read_state(launcher, CallSite("wait_for_start", &caller))) {
      launcher.CSTATE = *state;
      if (texts_equal(launcher.CSTATE, "1")) {
        launcher.console.line(" Waiting ...");
      } else if (texts_equal(launcher.CSTATE, "3")) {
        launcher.console.line(" Upgrade Already Completed");
        launcher.console.key_wait();
        launcher.QUIT1();
      } else if (texts_equal(launcher.CSTATE, "2")) {
        launcher.console.line(" Start Upgrading ...");
        pause_seconds(launcher, 20);
        return;
      }
    }
    pause_seconds(launcher, 10);
  }
}

}  // namespace mervid::launcher

#include "mervid/launcher/launcher.h"

#include "mervid/platform/process_end.h"

namespace mervid::launcher {

void Launcher::QUIT1() {
  end_requested = true;
  throw platform::ProcessEnd{exit_status};
}

}  // namespace mervid::launcher

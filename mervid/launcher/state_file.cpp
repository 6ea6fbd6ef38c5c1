#include "mervid/launcher/state_file.h"

#include "mervid/launcher/index_error.h"
#include "mervid/launcher/read_text_lines.h"
#include "mervid/platform/directory_search.h"

namespace mervid::launcher {

std::optional<std::string> read_state(Launcher& launcher, const CallSite& caller) {
  const std::string name = launcher.MERVIDPATH2 + "uprocess.log";
  if (!platform::ordinary_file_exists(name)) return std::nullopt;
  const LineList lines = READTEXT2ARRARY(name);
  const std::string& first = take_line(lines, 1, launcher.console, CallSite("read_state", &caller));
  return first.substr(0, 1);
}

}  // namespace mervid::launcher

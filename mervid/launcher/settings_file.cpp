#include "mervid/launcher/settings_file.h"

#include "mervid/launcher/index_error.h"
#include "mervid/launcher/read_text_lines.h"
#include "mervid/platform/directory_search.h"

namespace mervid::launcher {

void read_settings(Launcher& launcher, const CallSite& caller) {
  const std::string name = launcher.MERVIDPATH2 + "mervid.ini";
  if (!platform::ordinary_file_exists(name)) {
    launcher.console.line("Error : mervid.ini not found");
    launcher.console.key_wait();
    launcher.QUIT1();
  }
  const LineList lines = READTEXT2ARRARY(name);
  console::Console& console = launcher.console;
  launcher.CAPPNAME = take_line(lines, 1, console, CallSite("read_settings", &caller));
  launcher.CPROGFILE = take_line(lines, 2, console, CallSite("read_settings", &caller));
  // Lines 3 and 4 hold nothing that is used, but they must be there.
  take_line(lines, 3, console, CallSite("read_settings", &caller));
  take_line(lines, 4, console, CallSite("read_settings", &caller));
  launcher.CLOGFILE = take_line(lines, 5, console, CallSite("read_settings", &caller));
  launcher.CCHECKFILE = take_line(lines, 6, console, CallSite("read_settings", &caller));
}

}  // namespace mervid::launcher

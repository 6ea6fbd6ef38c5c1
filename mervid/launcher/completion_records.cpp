#include "mervid/launcher/completion_records.h"

#include "mervid/launcher/date_text.h"
#include "mervid/launcher/text_equality.h"
#include "mervid/platform/file.h"

namespace mervid::launcher {

void rewrite_state(const std::string& MERVIDPATH2) {
  const std::string P_STR = "3,Upgrade Completed";
  platform::OpenResult NFILE5 = platform::File::create_unshared(MERVIDPATH2 + "uprocess.log");
  if (!NFILE5) return;
  NFILE5.file.write(P_STR + "\r\n");  // a failed or short write is not noticed
  NFILE5.file.close();
}

void append_history_line(Launcher& launcher) {
  if (texts_equal(launcher.CLOGFILE, "")) return;
  platform::OpenResult NFILEHANDLE = platform::File::open_for_update(launcher.CLOGFILE);
  if (!NFILEHANDLE) {
    launcher.console.line("File " + launcher.CLOGFILE + " cannot be open");
    return;
  }
  // Written only at the end: a log whose end cannot be found is left as it
  // is rather than overwritten from its start.
  if (NFILEHANDLE.file.seek_to_end().error != platform::kNoError) return;
  const std::string PR_LINE = launcher.CAPPNAME + " Upgrade completed" + " at " +
                              date_and_time(launcher.clock.local_now());
  NFILEHANDLE.file.write(PR_LINE + "\r\n");  // a failed or short write is not noticed
  NFILEHANDLE.file.close();
}

void write_completion_records(Launcher& launcher) {
  rewrite_state(launcher.MERVIDPATH2);
  append_history_line(launcher);
}

}  // namespace mervid::launcher

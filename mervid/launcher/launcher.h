// The launcher's run as a whole: the services it works through and the
// values that `MAIN` holds from the start of the run to its end.
//
// Texts are byte strings, kept exactly as read. Every routine of the run
// (the settings and state reads, the state wait, the upgrade step, the
// completion records) works on one Launcher.
#pragma once

#include <string>
#include <vector>

#include "mervid/console/console.h"
#include "mervid/platform/clock.h"

namespace mervid::launcher {

struct Services {
  console::Console& console;
  platform::Clock& clock;
  std::string program_path;  // the running program file's full path
};

struct Launcher {
  explicit Launcher(const Services& services)
      : console(services.console), clock(services.clock), program_path(services.program_path) {}

  console::Console& console;
  platform::Clock& clock;
  std::string program_path;

  int exit_status = 0;         // the status in force: `QUIT1` ends with it
  bool end_requested = false;  // set by `QUIT1`; a pause ends early on it

  // The launcher's directory, with its trailing path separator; the
  // working directory of the run.
  std::string MERVIDPATH2;
  // Settings lines 1, 2, 5 and 6, untrimmed: the application's name, the
  // program file, the upgrade log, the check file.
  std::string CAPPNAME;
  std::string CPROGFILE;
  std::string CLOGFILE;
  std::string CCHECKFILE;
  // The first byte of the state file's first line at the latest poll.
  std::string CSTATE;
  // The entry fields being read, each bound to its text.
  std::vector<std::string*> GETLIST;
  // The answer field of the retry prompt; what is typed into it is not used.
  std::string M_ANS;

  // Ends the launcher at once, from wherever it is called, with the exit
  // status in force: the end unwinds to the entry point, closing every file
  // that the run holds on its way, and no statement after the call runs.
  [[noreturn]] void QUIT1();
};

}  // namespace mervid::launcher

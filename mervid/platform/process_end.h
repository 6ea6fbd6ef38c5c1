// The end of the launcher, from wherever it is requested.
//
// Ending the run is an exception that only the entry point catches: the
// stack unwinds on its way there, so every file that the launcher holds is
// closed before the process ends, and no statement after the request runs.
#pragma once

namespace mervid::platform {

struct ProcessEnd {
  int exit_status = 0;
};

}  // namespace mervid::platform

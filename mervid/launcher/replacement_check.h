// Whether an attempt of the upgrade script replaced the program file: its
// stamp must differ from the one before the first run, it must be there
// after the latest run, and the check file, where one is set, must be found.
#pragma once

#include <string>
#include <vector>

#include "mervid/platform/directory_search.h"

namespace mervid::launcher {

// A check file is set when its settings line holds anything but blanks,
// tabs, carriage returns and line feeds.
bool check_file_is_set(const std::string& CCHECKFILE);

// What the lookups after the latest script run found.
struct AttemptResult {
  std::string CSTAMPBEFORE;  // before the first run; empty where no file was found
  std::string CSTAMPAFTER;   // the latest stamp found
  bool program_file_found = false;  // by the latest lookup
  bool LCHECK = false;
  std::vector<platform::DirectoryEntry> ACHECK;  // looked up only where LCHECK
};

// Failed when the stamps are equal, when the latest lookup found no
// program file (a script that removed it replaced nothing), or when a set
// check file was not found.
bool attempt_failed(const AttemptResult& attempt);

}  // namespace mervid::launcher

// Where the launcher runs from: the running program file's full path, and
// the change of the working directory.
#pragma once

#include <string>

namespace mervid::platform {

// The full path of the running program file, as a byte string (Windows:
// code page 437, a character outside it as "?"); empty where the system does
// not tell it.
std::string running_program_path();

// Makes `folder` the working directory; false where the system refuses.
bool change_working_directory(const std::string& folder);

}  // namespace mervid::platform

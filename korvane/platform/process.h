// Ending the process.
#pragma once

namespace korvane::platform {

// Ends the process at once with the given status: no destructors run and
// nothing that is open is closed by the program.
[[noreturn]] void exit_process(int status);

}  // namespace korvane::platform

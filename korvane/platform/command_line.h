// The words of this process's command line, as UTF-8 texts.
#pragma once

#include <string>
#include <vector>

namespace korvane::platform {

// POSIX: the process arguments as given (argc and argv of main).
// Windows: the arguments are ignored; the command line as the system hands
// it over is split by the program's own rules, and an empty (or all-blank)
// command line gives one word, the full path of the running program.
// The first word is the program name.
std::vector<std::string> command_words(int argc, char** argv);

}  // namespace korvane::platform

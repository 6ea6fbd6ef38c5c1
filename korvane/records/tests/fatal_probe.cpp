// Writes a line to standard output and ends through the fatal line with the
// text given as its argument ("x" without one). An exit handler reports if
// it runs, which it must not: the fatal line ends the process at once.
#include <cstdlib>

#include "korvane/platform/streams.h"
#include "korvane/records/fatal_log.h"

int main(int argc, char** argv) {
  std::atexit([] { korvane::platform::write_stdout("exit handler ran\n"); });
  korvane::platform::write_stdout("before fatal\n");
  korvane::records::fatal(argc > 1 ? argv[1] : "x");
}

// The workbook template filler's entry point: the command words of this
// process, handed to the run with the real system behind it.
#include <new>

#include "korvane/app/run.h"
#include "korvane/app/system_services.h"
#include "korvane/platform/command_line.h"
#include "korvane/records/fatal_log.h"

namespace {

int start(int argc, char** argv) {
  // The template, the writes, the save and the input answer for memory that
  // runs out; anywhere else it ends the run through the fatal line rather
  // than the runtime's abort.
  try {
    korvane::app::SystemServices services;
    return korvane::app::run(korvane::platform::command_words(argc, argv), services);
  } catch (const std::bad_alloc&) {
    korvane::records::fatal("out of memory");
  }
}

}  // namespace

#ifdef _WIN32
// The words come from the system's command line, not from the C runtime.
int wmain() { return start(0, nullptr); }
#else
int main(int argc, char** argv) { return start(argc, argv); }
#endif

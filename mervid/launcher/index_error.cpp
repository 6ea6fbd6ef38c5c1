#include "mervid/launcher/index_error.h"

#include "mervid/platform/process_end.h"

namespace mervid::launcher {

console::RunTimeError index_error(const CallSite& site) {
  console::RunTimeError error;
  error.subsystem = "BASE";
  error.code = 1132;
  error.description = "Bound error";
  error.operation = "array access";
  error.called_from = site.frames();
  return error;
}

const std::string& take_line(const LineList& lines, size_t number, console::Console& console,
                             const CallSite& site) {
  if (number >= 1 && number <= lines.size()) return lines[number - 1];
  console.alert(index_error(site));
  // The alert offers neither "Retry" nor "Default": only "Quit", which ends
  // the launcher inside the console.
  throw platform::ProcessEnd{1};
}

}  // namespace mervid::launcher

// Where the run stands when it raises a run-time error: the active routines,
// each with its name and the source line it stands at, for the "Called
// from" lines of the error report.
//
// A routine passes a CallSite made at the line of a call to the routine it
// calls; that one adds its own when it calls on or raises an error, so the
// chain runs from the innermost routine out to `MAIN`.
#pragma once

#include <source_location>
#include <vector>

#include "mervid/console/console.h"

namespace mervid::launcher {

class CallSite {
 public:
  // `routine` standing at the line where this is made, called from `caller`.
  explicit CallSite(const char* routine, const CallSite* caller = nullptr,
                    std::source_location where = std::source_location::current())
      : routine_(routine), line_(static_cast<int>(where.line())), caller_(caller) {}

  // The innermost routine first.
  std::vector<console::CallFrame> frames() const;

 private:
  const char* routine_;
  int line_;
  const CallSite* caller_;
};

}  // namespace mervid::launcher

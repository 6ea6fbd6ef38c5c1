// Run-time errors that the console's tests and its demo raise: an array
// bound error, whose alert offers "Quit" alone, and a create error with a
// second line, which offers "Retry" and "Default" too. Each caller names the
// routines on the call stack, as the "Quit" report it checks shows them.
#pragma once

#include <utility>
#include <vector>

#include "mervid/console/console.h"

namespace mervid::console::samples {

inline RunTimeError bound_error(std::vector<CallFrame> called_from) {
  RunTimeError error;
  error.code = 1132;
  error.description = "Bound error";
  error.operation = "array access";
  error.called_from = std::move(called_from);
  return error;
}

inline RunTimeError create_error(std::vector<CallFrame> called_from = {}) {
  RunTimeError error;
  error.code = 2012;
  error.description = "Create error";
  error.file_name = "C:\\APP\\PROG_20260101.EXE";
  error.system_error = 32;
  error.can_retry = true;
  error.can_default = true;
  error.called_from = std::move(called_from);
  return error;
}

}  // namespace mervid::console::samples

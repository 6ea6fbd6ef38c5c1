// The fatal line: an error's text with the local date and time in front,
// written to standard error, after which the process ends with status 1.
#pragma once

#include <string>
#include <string_view>

#include "korvane/platform/local_clock.h"

namespace korvane::records {

// "YYYY/MM/DD HH:MM:SS text\n"
std::string fatal_line(const platform::LocalTime& when, std::string_view text);

// Writes fatal_line(local_now(), text) to standard error in one write and
// ends the process at once with exit status 1, closing nothing.
[[noreturn]] void fatal(std::string_view text);

}  // namespace korvane::records

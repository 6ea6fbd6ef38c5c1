// Taking a line from a list of lines, and the index error raised for a line
// that the list does not have: "Error BASE/1132  Bound error: array
// access", whose alert offers "Quit" alone.
#pragma once

#include <cstddef>
#include <string>

#include "mervid/console/console.h"
#include "mervid/launcher/call_site.h"
#include "mervid/launcher/read_text_lines.h"

namespace mervid::launcher {

console::RunTimeError index_error(const CallSite& site);

// Line `number` (counted from 1) of `lines`. A line that the list does not
// have raises the index error at `site`; its "Quit" ends the launcher with
// exit status 1, so nothing after it runs.
const std::string& take_line(const LineList& lines, size_t number, console::Console& console,
                             const CallSite& site);

}  // namespace mervid::launcher

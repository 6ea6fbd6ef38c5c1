// Standard output and standard error, unbuffered.
//
// Every text goes to its stream at once, in one write, so that where both
// streams lead to one place the texts stand in the order they were written.
// A stream that is absent or closed (a windowless start whose streams are not
// redirected) drops the text without any effect on the caller.
#pragma once

#include <string_view>

namespace korvane::platform {

void write_stdout(std::string_view text);
void write_stderr(std::string_view text);

}  // namespace korvane::platform

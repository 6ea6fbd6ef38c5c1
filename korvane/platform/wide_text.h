// Conversions between the program's UTF-8 texts and the UTF-16 texts of the
// Windows API (file names, the command line, system messages).
#pragma once

#include <string>
#include <string_view>

namespace korvane::platform {

std::wstring to_wide(std::string_view utf8);
std::string from_wide(std::wstring_view utf16);

// The system's message for an error number, without a trailing line end.
std::string system_message(unsigned long error);

}  // namespace korvane::platform

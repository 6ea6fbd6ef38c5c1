// The Win32 layer's conversion of byte-string names to and from the
// wide-character API, through code page 437.
#pragma once

#include <string>
#include <string_view>

namespace mervid::platform {

std::wstring to_wide_name(std::string_view bytes);

// A character that code page 437 lacks becomes "?".
std::string from_wide_name(std::wstring_view wide);

}  // namespace mervid::platform

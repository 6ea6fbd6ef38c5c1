// The output workbook's name when none is given: the input's name with its
// extension replaced by ".xlsx".
#pragma once

#include <string>
#include <string_view>

namespace korvane::app {

// The extension is the part from the last "." that follows the last slash or
// backslash; a name without one just gains ".xlsx".
std::string derived_output_name(std::string_view input_name);

}  // namespace korvane::app

// Unicode simple case folding for comparing sheet names without regard to
// case, covering Latin, Greek, Cyrillic, Armenian, Georgian and fullwidth forms.
#pragma once

#include <string>
#include <string_view>

#include "korvane/text/utf8.h"

namespace korvane::xlsx {

char32_t fold_case(char32_t c);
std::u32string fold_case_utf8(std::string_view text);
bool equal_ignoring_case(std::string_view a, std::string_view b);

}  // namespace korvane::xlsx

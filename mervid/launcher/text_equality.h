// The launcher's one rule for comparing texts, used wherever it compares.
//
// When the two texts differ in length, trailing blanks of the longer one are
// dropped, but not below the length of the shorter one; the texts are then
// equal only with the same length and the same bytes, case counting. So the
// empty text equals a text of blanks, and "a" never equals "ab".
#pragma once

#include <string_view>

namespace mervid::launcher {

bool texts_equal(std::string_view a, std::string_view b);

}  // namespace mervid::launcher

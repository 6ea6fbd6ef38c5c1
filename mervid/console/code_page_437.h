// Code page 437, in which the launcher's bytes are shown and keys are typed:
// the byte of a cell to the character drawn for it, and a typed character
// back to its byte.
#pragma once

#include <optional>

namespace mervid::console {

// The character drawn for a cell's byte. Control bytes below 0x20 and 0x7F
// are drawn as a blank.
char32_t cp437_to_unicode(unsigned char byte);

// The byte of a typed character, or nothing when code page 437 lacks it.
std::optional<unsigned char> unicode_to_cp437(char32_t character);

}  // namespace mervid::console

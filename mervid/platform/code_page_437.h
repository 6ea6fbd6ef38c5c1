// Code page 437: the character set in which the launcher's byte strings
// reach the Windows file system, one character a byte.
//
// Bytes 0 to 127 are the ASCII characters, control characters included (a
// tab in a name stays a tab, which the file system then refuses); bytes 128
// to 255 are the letters, box-drawing characters and symbols of the code
// page. The table is fixed, so names read the same whatever code pages the
// system has installed.
#pragma once

#include <optional>

namespace mervid::platform {

char16_t code_page_437_to_unicode(unsigned char byte);

// The byte that stands for `character`, or nothing where the code page has
// no such character.
std::optional<unsigned char> unicode_to_code_page_437(char16_t character);

}  // namespace mervid::platform

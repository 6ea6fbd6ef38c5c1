#include "mervid/console/code_page_437.h"

#include "mervid/platform/code_page_437.h"

// The code page's table is the platform's, which file names go through too.
namespace mervid::console {

char32_t cp437_to_unicode(unsigned char byte) {
  if (byte < 0x20 || byte == 0x7F) return U' ';
  return platform::code_page_437_to_unicode(byte);
}

std::optional<unsigned char> unicode_to_cp437(char32_t character) {
  if (character > 0xFFFF) return std::nullopt;
  return platform::unicode_to_code_page_437(static_cast<char16_t>(character));
}

}  // namespace mervid::console

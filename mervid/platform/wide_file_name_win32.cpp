#include "mervid/platform/wide_file_name.h"

#include "mervid/platform/code_page_437.h"

namespace mervid::platform {

std::wstring to_wide_name(std::string_view bytes) {
  std::wstring wide;
  wide.reserve(bytes.size());
  for (char byte : bytes) {
    wide.push_back(static_cast<wchar_t>(code_page_437_to_unicode(static_cast<unsigned char>(byte))));
  }
  return wide;
}

std::string from_wide_name(std::wstring_view wide) {
  std::string bytes;
  bytes.reserve(wide.size());
  for (wchar_t character : wide) {
    auto byte = unicode_to_code_page_437(static_cast<char16_t>(character));
    bytes.push_back(byte ? static_cast<char>(*byte) : '?');
  }
  return bytes;
}

}  // namespace mervid::platform

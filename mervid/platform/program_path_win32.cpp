#include "mervid/platform/program_path.h"

#include <windows.h>

#include <vector>

#include "mervid/platform/wide_file_name.h"

namespace mervid::platform {

std::string running_program_path() {
  std::vector<wchar_t> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return {};
    if (n < buffer.size()) return from_wide_name(std::wstring_view(buffer.data(), n));
    if (buffer.size() >= 32768) return {};
    buffer.resize(buffer.size() * 2);
  }
}

bool change_working_directory(const std::string& folder) {
  return SetCurrentDirectoryW(to_wide_name(folder).c_str()) != 0;
}

}  // namespace mervid::platform

#include "korvane/platform/command_line.h"

#include <windows.h>

#include "korvane/cli/command_words.h"
#include "korvane/platform/wide_text.h"

namespace korvane::platform {
namespace {

// The full path of the running program, however long it is.
std::wstring module_path() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

}  // namespace

std::vector<std::string> command_words(int, char**) {
  const wchar_t* line = GetCommandLineW();
  std::vector<std::string> words = cli::split_command_words(from_wide(line ? line : L""));
  if (words.empty()) words.push_back(from_wide(module_path()));
  return words;
}

}  // namespace korvane::platform

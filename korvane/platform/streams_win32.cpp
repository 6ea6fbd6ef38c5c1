#include "korvane/platform/streams.h"

#include <windows.h>

namespace korvane::platform {
namespace {

// The bytes are written as they are (UTF-8), with no translation of line
// ends, straight to the handle the process was given.
void write_all(DWORD which, std::string_view text) {
  HANDLE h = GetStdHandle(which);
  if (h == nullptr || h == INVALID_HANDLE_VALUE) return;
  while (!text.empty()) {
    DWORD chunk = text.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(text.size());
    DWORD written = 0;
    if (!WriteFile(h, text.data(), chunk, &written, nullptr) || written == 0) return;
    text.remove_prefix(written);
  }
}

}  // namespace

void write_stdout(std::string_view text) { write_all(STD_OUTPUT_HANDLE, text); }
void write_stderr(std::string_view text) { write_all(STD_ERROR_HANDLE, text); }

}  // namespace korvane::platform

#include "mervid/platform/standard_streams.h"

#include <windows.h>

namespace mervid::platform {
namespace {

void write_all(DWORD which, std::string_view bytes) {
  HANDLE handle = GetStdHandle(which);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return;
  while (!bytes.empty()) {
    DWORD chunk = bytes.size() > 0x10000 ? 0x10000 : static_cast<DWORD>(bytes.size());
    DWORD written = 0;
    if (!WriteFile(handle, bytes.data(), chunk, &written, nullptr) || written == 0) return;
    bytes.remove_prefix(written);
  }
}

}  // namespace

void write_standard_output(std::string_view bytes) { write_all(STD_OUTPUT_HANDLE, bytes); }
void write_standard_error(std::string_view bytes) { write_all(STD_ERROR_HANDLE, bytes); }

size_t read_standard_input(char* buffer, size_t capacity) {
  HANDLE handle = GetStdHandle(STD_INPUT_HANDLE);
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE || capacity == 0) return 0;
  DWORD wanted = capacity > 0x10000 ? 0x10000 : static_cast<DWORD>(capacity);
  DWORD got = 0;
  if (!ReadFile(handle, buffer, wanted, &got, nullptr)) return 0;
  return got;
}

}  // namespace mervid::platform

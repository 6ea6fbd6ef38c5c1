#include "korvane/platform/file_bytes.h"

#include <windows.h>

#include <limits>
#include <new>
#include <stdexcept>

#include "korvane/platform/wide_text.h"

namespace korvane::platform {
namespace {

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

bool read_all(HANDLE file, std::string& out) {
  char buffer[64 * 1024];
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(file, buffer, sizeof buffer, &n, nullptr)) return false;
    if (n == 0) return true;
    out.append(buffer, n);
  }
}

}  // namespace

std::optional<std::string> read_file_bytes(const std::string& path) {
  // Others may go on reading, writing, renaming or deleting the file meanwhile.
  Handle file(CreateFileW(to_wide(path).c_str(), GENERIC_READ,
                          FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                          FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) return std::nullopt;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size)) return std::nullopt;
  std::string bytes;
  try {
    if (static_cast<unsigned long long>(size.QuadPart) > bytes.max_size()) return std::nullopt;
    bytes.reserve(static_cast<size_t>(size.QuadPart));
    if (!read_all(file.get(), bytes)) return std::nullopt;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  } catch (const std::length_error&) {
    return std::nullopt;
  }
  return bytes;
}

}  // namespace korvane::platform

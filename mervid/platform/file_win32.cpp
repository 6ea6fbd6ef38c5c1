#include "mervid/platform/file.h"

#include <windows.h>

#include "mervid/platform/wide_file_name.h"

namespace mervid::platform {

struct File::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

namespace {

DWORD share_mode(Sharing sharing) {
  switch (sharing) {
    case Sharing::None:
      return 0;
    case Sharing::Read:
      return FILE_SHARE_READ;
    case Sharing::ReadWrite:
      return FILE_SHARE_READ | FILE_SHARE_WRITE;
  }
  return 0;
}

}  // namespace

File::File() = default;
File::File(std::unique_ptr<Native> native) : native_(std::move(native)) {}
File::~File() { close(); }
File::File(File&& other) noexcept = default;

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    native_ = std::move(other.native_);
  }
  return *this;
}

OpenResult File::open(const std::string& name, Access access, Sharing sharing,
                      Disposition disposition) {
  DWORD desired = access == Access::Read ? GENERIC_READ : GENERIC_READ | GENERIC_WRITE;
  DWORD creation = disposition == Disposition::OpenExisting ? OPEN_EXISTING : CREATE_ALWAYS;
  HANDLE handle = CreateFileW(to_wide_name(name).c_str(), desired, share_mode(sharing), nullptr,
                              creation, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return {File(), GetLastError()};
  return {File(std::make_unique<Native>(Native{handle})), kNoError};
}

bool File::is_open() const { return native_ != nullptr; }

Transfer File::read(char* buffer, size_t capacity) {
  if (!native_) return {0, kErrorInvalidHandle};
  DWORD wanted = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  DWORD got = 0;
  if (!ReadFile(native_->handle, buffer, wanted, &got, nullptr)) {
    DWORD error = GetLastError();
    if (error == ERROR_HANDLE_EOF) return {0, kNoError};
    return {got, error};
  }
  return {got, kNoError};
}

Transfer File::write(std::string_view data) {
  if (!native_) return {0, kErrorInvalidHandle};
  size_t done = 0;
  while (done < data.size()) {
    size_t rest = data.size() - done;
    DWORD chunk = rest > 0x40000000 ? 0x40000000 : static_cast<DWORD>(rest);
    DWORD written = 0;
    if (!WriteFile(native_->handle, data.data() + done, chunk, &written, nullptr)) {
      return {done + written, GetLastError()};
    }
    done += written;
    // A disk file takes all or fails; a short count without an error is a
    // full disk.
    if (written < chunk) return {done, kErrorDiskFull};
  }
  return {done, kNoError};
}

SystemError File::seek(std::uint64_t position) {
  if (!native_) return kErrorInvalidHandle;
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(position);
  return SetFilePointerEx(native_->handle, distance, nullptr, FILE_BEGIN) ? kNoError
                                                                          : GetLastError();
}

SeekResult File::seek_to_end() {
  if (!native_) return {0, kErrorInvalidHandle};
  LARGE_INTEGER distance{};
  LARGE_INTEGER position{};
  if (!SetFilePointerEx(native_->handle, distance, &position, FILE_END)) {
    return {0, GetLastError()};
  }
  return {static_cast<std::uint64_t>(position.QuadPart), kNoError};
}

void File::close() {
  if (!native_) return;
  CloseHandle(native_->handle);
  native_.reset();
}

SystemError remove_file(const std::string& name) {
  return DeleteFileW(to_wide_name(name).c_str()) ? kNoError : GetLastError();
}

}  // namespace mervid::platform

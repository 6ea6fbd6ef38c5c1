#include "korvane/platform/input_file.h"

#include <windows.h>

#include "korvane/platform/wide_text.h"

namespace korvane::platform {
namespace {

// The program that wrote the input may still hold it open, for writing or
// even for deleting: the file is only read, so nothing is refused to others.
HANDLE open_for_reading(const std::wstring& name, DWORD flags) {
  return CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, flags, nullptr);
}

bool is_directory(const std::wstring& name) {
  DWORD attributes = GetFileAttributesW(name.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

struct InputFile::Handle {
  HANDLE handle = INVALID_HANDLE_VALUE;
};

// A directory opens only with backup semantics; that flag is asked for no
// other name, so that an ordinary file is opened under the usual checks.
std::unique_ptr<InputFile> InputFile::open(const std::string& name) {
  std::wstring wide = to_wide(name);
  HANDLE h = open_for_reading(wide, FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE && is_directory(wide)) {
    h = open_for_reading(wide, FILE_FLAG_BACKUP_SEMANTICS);
  }
  if (h == INVALID_HANDLE_VALUE) return nullptr;
  return std::unique_ptr<InputFile>(new InputFile(name, std::make_unique<Handle>(Handle{h})));
}

InputFile::InputFile(std::string name, std::unique_ptr<Handle> handle)
    : name_(std::move(name)), handle_(std::move(handle)) {}

InputFile::~InputFile() { CloseHandle(handle_->handle); }

records::ReadChunk InputFile::read(char* buffer, size_t capacity) {
  DWORD wanted = capacity > 0x10000 ? 0x10000 : static_cast<DWORD>(capacity);
  DWORD got = 0;
  if (!ReadFile(handle_->handle, buffer, wanted, &got, nullptr)) {
    DWORD error = GetLastError();
    // A pipe whose writer has closed it has simply ended.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return {0, std::nullopt};
    return {0, "read " + name_ + ": " + system_message(error)};
  }
  return {got, std::nullopt};
}

std::string InputFile::out_of_memory_error() const {
  return "read " + name_ + ": " + system_message(ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace korvane::platform

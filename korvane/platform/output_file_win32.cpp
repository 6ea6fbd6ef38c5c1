#include "korvane/platform/output_file.h"

#include <windows.h>

#include "korvane/platform/wide_text.h"

namespace korvane::platform {

struct OutputFile::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring target;
  std::wstring temporary;
};

namespace {

std::string failure(const char* action, const std::string& path, DWORD error_number) {
  return std::string(action) + " " + path + ": " + system_message(error_number);
}

std::wstring folder_of(const std::wstring& path) {
  size_t separator = path.find_last_of(L"\\/");
  if (separator == std::wstring::npos) {
    // "C:name" lies in the drive's current folder, "name" in the process's.
    return path.size() >= 2 && path[1] == L':' ? path.substr(0, 2) : L".";
  }
  return path.substr(0, separator + 1);
}

// Opens an existing target for writing, without creating or truncating it, to
// learn whether it can be written: a directory, a read-only file and a file
// that another program holds open against writing all fail here.
DWORD probe_target(const std::wstring& path) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
  }
  CloseHandle(handle);
  return ERROR_SUCCESS;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::unique_ptr<Native> native)
    : path_(std::move(path)), native_(std::move(native)) {}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  auto native = std::make_unique<Native>();
  native->target = to_wide(path);
  if (DWORD probe_error = probe_target(native->target)) {
    error = failure("open", path, probe_error);
    return nullptr;
  }
  wchar_t temporary[MAX_PATH + 1] = {};
  if (GetTempFileNameW(folder_of(native->target).c_str(), L"kvn", 0, temporary) == 0) {
    error = failure("open", path, GetLastError());
    return nullptr;
  }
  native->temporary = temporary;
  native->handle = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (native->handle == INVALID_HANDLE_VALUE) {
    error = failure("open", path, GetLastError());
    DeleteFileW(temporary);
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(path, std::move(native)));
}

bool OutputFile::write(std::string_view data) {
  if (done_ || !error_.empty()) return false;
  while (!data.empty()) {
    DWORD piece = data.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(data.size());
    DWORD written = 0;
    if (!WriteFile(native_->handle, data.data(), piece, &written, nullptr) || written == 0) {
      DWORD error_number = GetLastError();
      error_ = failure("write", path_, error_number ? error_number : ERROR_WRITE_FAULT);
      return false;
    }
    data.remove_prefix(written);
  }
  return true;
}

bool OutputFile::commit() {
  if (done_ || !error_.empty()) return false;
  HANDLE handle = native_->handle;
  native_->handle = INVALID_HANDLE_VALUE;
  if (!FlushFileBuffers(handle)) {
    error_ = failure("write", path_, GetLastError());
    CloseHandle(handle);
    return false;
  }
  if (!CloseHandle(handle)) {
    error_ = failure("write", path_, GetLastError());
    return false;
  }
  if (!MoveFileExW(native_->temporary.c_str(), native_->target.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    error_ = failure("open", path_, GetLastError());
    return false;
  }
  done_ = true;
  return true;
}

OutputFile::~OutputFile() {
  if (done_) return;
  if (native_->handle != INVALID_HANDLE_VALUE) CloseHandle(native_->handle);
  DeleteFileW(native_->temporary.c_str());
}

}  // namespace korvane::platform

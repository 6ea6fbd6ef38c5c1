#include "korvane/platform/output_file.h"

#include <windows.h>

#include "korvane/platform/wide_text.h"

namespace korvane::platform {

struct OutputFile::Native {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring target;     // the file that the path names, through its symbolic links
  std::wstring temporary;  // empty when the target is written in place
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

// "\\?\C:\dir\name" as "C:\dir\name", "\\?\UNC\server\share" as "\\server\share".
std::wstring without_long_path_prefix(std::wstring path) {
  if (path.rfind(L"\\\\?\\UNC\\", 0) == 0) return L"\\" + path.substr(7);
  if (path.rfind(L"\\\\?\\", 0) == 0) return path.substr(4);
  return path;
}

// What an existing target is, learnt by opening it for writing without
// creating or truncating it: a directory, a read-only file and a file that
// another program holds open against writing all fail here. A symbolic link
// is followed to the file that it names, which the save then replaces,
// keeping the link; a device or a pipe is kept open to be written in place.
struct TargetProbe {
  DWORD error = ERROR_SUCCESS;
  HANDLE in_place = INVALID_HANDLE_VALUE;
};

TargetProbe probe_target(std::wstring& target) {
  TargetProbe probe;
  HANDLE handle = CreateFileW(target.c_str(), GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    probe.error = error == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : error;
    return probe;
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    probe.in_place = handle;
    return probe;
  }
  wchar_t final_path[MAX_PATH * 4];
  DWORD length = GetFinalPathNameByHandleW(handle, final_path, MAX_PATH * 4, FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
  if (length > 0 && length < MAX_PATH * 4) target = without_long_path_prefix(std::wstring(final_path, length));
  CloseHandle(handle);
  return probe;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::unique_ptr<Native> native)
    : path_(std::move(path)), native_(std::move(native)) {}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  auto native = std::make_unique<Native>();
  native->target = to_wide(path);
  const TargetProbe probe = probe_target(native->target);
  if (probe.error != ERROR_SUCCESS) {
    error = failure("open", path, probe.error);
    return nullptr;
  }
  // Everything that takes memory comes before the temporary file exists, and
  // the file object that removes it is there before it: memory that runs out
  // leaves no file behind.
  native->handle = probe.in_place;
  std::unique_ptr<OutputFile> file(new OutputFile(path, std::move(native)));
  Native& n = *file->native_;
  if (n.handle != INVALID_HANDLE_VALUE) return file;
  const std::wstring folder = folder_of(n.target);
  n.temporary.reserve(MAX_PATH + 1);
  wchar_t temporary[MAX_PATH + 1] = {};
  if (GetTempFileNameW(folder.c_str(), L"kvn", 0, temporary) == 0) {
    error = failure("open", path, GetLastError());
    return nullptr;
  }
  n.temporary.assign(temporary);  // within the room reserved
  n.handle = CreateFileW(temporary, GENERIC_WRITE, 0, nullptr, TRUNCATE_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (n.handle == INVALID_HANDLE_VALUE) {
    error = failure("open", path, GetLastError());
    return nullptr;  // the file object removes the temporary file
  }
  return file;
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
  const bool in_place = native_->temporary.empty();
  if (!FlushFileBuffers(handle) && !in_place) {  // devices and pipes may not flush
    error_ = failure("write", path_, GetLastError());
    CloseHandle(handle);
    return false;
  }
  if (!CloseHandle(handle)) {
    error_ = failure("write", path_, GetLastError());
    return false;
  }
  if (in_place) {
    done_ = true;
    return true;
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
  if (!native_->temporary.empty()) DeleteFileW(native_->temporary.c_str());
}

std::string OutputFile::out_of_memory_error() const {
  return failure("write", path_, ERROR_NOT_ENOUGH_MEMORY);
}

}  // namespace korvane::platform

#include "mervid/platform/directory_search.h"

#include <windows.h>

#include "mervid/platform/wide_file_name.h"

namespace mervid::platform {
namespace {

constexpr DWORD kPassedOver =
    FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

LocalDateTime local_stamp(const FILETIME& utc) {
  FILETIME local;
  SYSTEMTIME time{};
  if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &time)) return {};
  return {time.wYear, time.wMonth, time.wDay, time.wHour, time.wMinute, time.wSecond};
}

DirectoryEntry entry_of(const WIN32_FIND_DATAW& found) {
  DirectoryEntry entry;
  entry.name = from_wide_name(found.cFileName);
  entry.size = (static_cast<std::uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
  entry.last_write = local_stamp(found.ftLastWriteTime);
  entry.attributes = found.dwFileAttributes;
  return entry;
}

}  // namespace

std::vector<DirectoryEntry> search_directory(const std::string& pattern) {
  std::string search = pattern;
  if (search.empty() || search.back() == '\\' || search.back() == ':') search += "*.*";
  std::vector<DirectoryEntry> entries;
  WIN32_FIND_DATAW found;
  HANDLE search_handle = FindFirstFileW(to_wide_name(search).c_str(), &found);
  if (search_handle == INVALID_HANDLE_VALUE) return entries;
  do {
    if ((found.dwFileAttributes & kPassedOver) == 0) entries.push_back(entry_of(found));
  } while (FindNextFileW(search_handle, &found));
  FindClose(search_handle);
  return entries;
}

}  // namespace mervid::platform

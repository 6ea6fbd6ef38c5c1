#include "mervid/platform/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "mervid/platform/name_pattern.h"
#include "mervid/platform/read_only_posix.h"

namespace mervid::platform {
namespace {

LocalDateTime local_stamp(std::time_t when) {
  std::tm local{};
  if (!localtime_r(&when, &local)) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// An entry for `name` in `folder` ("" or ending in "/") when it is a regular
// file that is not hidden.
bool ordinary_entry(const std::string& folder, const std::string& name, DirectoryEntry& entry) {
  if (name.empty() || name[0] == '.') return false;
  struct stat info {};
  if (::stat((folder + name).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  entry.name = name;
  entry.size = static_cast<std::uint64_t>(info.st_size);
  entry.last_write = local_stamp(info.st_mtime);
  entry.attributes = is_read_only(info) ? kAttributeReadOnly : 0;
  return true;
}

}  // namespace

std::vector<DirectoryEntry> search_directory(const std::string& pattern) {
  size_t slash = pattern.rfind('/');
  std::string folder = slash == std::string::npos ? "" : pattern.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  // The folder itself: a name that ends in the separator, or no name.
  if (last.empty()) last = "*.*";

  std::vector<DirectoryEntry> entries;
  DirectoryEntry entry;
  if (!has_wildcards(last)) {
    if (ordinary_entry(folder, last, entry)) entries.push_back(entry);
    return entries;
  }
  DIR* directory = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!directory) return entries;
  while (const dirent* found = ::readdir(directory)) {
    std::string name = found->d_name;
    if (name_matches(name, last) && ordinary_entry(folder, name, entry)) entries.push_back(entry);
  }
  ::closedir(directory);
  std::sort(entries.begin(), entries.end(),
            [](const DirectoryEntry& a, const DirectoryEntry& b) { return a.name < b.name; });
  return entries;
}

}  // namespace mervid::platform

#include "mervid/launcher/stamps.h"

#include "mervid/launcher/date_text.h"

namespace mervid::launcher {

std::string stamp_of(const platform::DirectoryEntry& entry) {
  return date_and_time(entry.last_write);
}

std::optional<std::string> look_up_stamp(const std::string& name) {
  std::vector<platform::DirectoryEntry> entries = platform::search_directory(name);
  if (entries.empty()) return std::nullopt;
  return stamp_of(entries.front());
}

}  // namespace mervid::launcher

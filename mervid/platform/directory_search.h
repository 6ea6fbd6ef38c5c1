// The plain directory search: the ordinary files that a name or a wildcard
// pattern finds, with their sizes, last-write stamps and attributes.
//
// It serves the existence test of the launcher's own files and the lookups
// of the program file and the check file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mervid/platform/local_time.h"

namespace mervid::platform {

// Attribute bits, as Windows numbers them.
inline constexpr std::uint32_t kAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kAttributeHidden = 0x02;
inline constexpr std::uint32_t kAttributeSystem = 0x04;
inline constexpr std::uint32_t kAttributeDirectory = 0x10;
inline constexpr std::uint32_t kAttributeArchive = 0x20;

struct DirectoryEntry {
  std::string name;  // the file's own name, without its folder
  std::uint64_t size = 0;
  LocalDateTime last_write;  // local time, seconds cut, not rounded
  std::uint32_t attributes = 0;
};

// The entries that `pattern` finds, in the order the search gives them.
// Only ordinary files are listed: directories, hidden and system files are
// passed over; read-only and archived files count. "*" and "?" are
// wildcards in the last part of the name. A pattern that ends in the path
// separator or ":" searches "*.*" in that folder; an empty pattern, "*.*" in
// the working directory. A search that finds nothing, or fails, gives the
// empty list.
//
// The POSIX stand-in has no drives, so ":" is a byte like any other there;
// it lists regular files only, counts a name that begins
// with "." as hidden, and matches the wildcards itself, byte for byte and
// with case counting: "*" any run of bytes, "?" one byte, and a pattern
// ending in ".*" also takes a name without a dot (so "*.*" takes every
// name). Its entries come sorted by name.
std::vector<DirectoryEntry> search_directory(const std::string& pattern);

// The existence test: the search finds `name` as an ordinary file.
bool ordinary_file_exists(const std::string& name);

}  // namespace mervid::platform

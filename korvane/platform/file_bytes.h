// Reading a whole file into memory in one call, the file closed again before
// the call returns (so that the same path may be written later in the run).
#pragma once

#include <optional>
#include <string>

namespace korvane::platform {

// The file's bytes; nullopt when it cannot be opened or read (missing, access
// refused, a directory, too large to hold in memory). `path` is UTF-8.
std::optional<std::string> read_file_bytes(const std::string& path);

}  // namespace korvane::platform

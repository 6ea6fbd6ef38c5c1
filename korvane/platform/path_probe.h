// Asking the file system whether a name is taken, for the overwrite guard.
#pragma once

#include <string>

namespace korvane::platform {

enum class PathPresence { Absent, Present };

// Absent only when the system answers that the file or its path was not
// found (Windows: also the network path); every other answer counts as
// present: a file, a directory, refused access, a name the system rejects.
PathPresence probe_path(const std::string& name);

}  // namespace korvane::platform

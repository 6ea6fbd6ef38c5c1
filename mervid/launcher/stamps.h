// The program file's stamp for the replacement check, from a plain
// directory search of the name as it stands in the settings (wildcards act;
// a name ending in the path separator or ":" looks in that folder, an empty
// name in the working directory; only ordinary files count).
#pragma once

#include <optional>
#include <string>

#include "mervid/platform/directory_search.h"

namespace mervid::launcher {

// "YYYYMMDD HH:MM:SS": the entry's last-write date and time, local, the
// seconds cut, not rounded.
std::string stamp_of(const platform::DirectoryEntry& entry);

// The stamp of the first entry that the lookup of `name` finds; nothing
// where it finds none.
std::optional<std::string> look_up_stamp(const std::string& name);

}  // namespace mervid::launcher

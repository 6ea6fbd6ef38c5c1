// The existence test, the same on every platform.
#include "mervid/platform/directory_search.h"

namespace mervid::platform {

bool ordinary_file_exists(const std::string& name) { return !search_directory(name).empty(); }

}  // namespace mervid::platform

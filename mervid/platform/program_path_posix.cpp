#include "mervid/platform/program_path.h"

#include <unistd.h>

#include <vector>

namespace mervid::platform {

std::string running_program_path() {
  std::vector<char> buffer(256);
  for (;;) {
    ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    if (static_cast<size_t>(n) < buffer.size()) return std::string(buffer.data(), n);
    buffer.resize(buffer.size() * 2);
  }
}

bool change_working_directory(const std::string& folder) { return ::chdir(folder.c_str()) == 0; }

}  // namespace mervid::platform

// The launcher's three ways of opening a file, the same on every platform.
#include "mervid/platform/file.h"

namespace mervid::platform {

OpenResult File::open_for_reading(const std::string& name) {
  return open(name, Access::Read, Sharing::ReadWrite, Disposition::OpenExisting);
}

OpenResult File::create_unshared(const std::string& name) {
  return open(name, Access::ReadWrite, Sharing::None, Disposition::CreateAlways);
}

OpenResult File::open_for_update(const std::string& name) {
  return open(name, Access::ReadWrite, Sharing::ReadWrite, Disposition::OpenExisting);
}

}  // namespace mervid::platform

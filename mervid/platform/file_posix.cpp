#include "mervid/platform/file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "mervid/platform/posix_error.h"
#include "mervid/platform/read_only_posix.h"
#include "mervid/platform/share_registry_posix.h"

namespace mervid::platform {

struct File::Native {
  int fd = -1;
  ShareToken share = 0;
  std::string name;  // for the error numbers of later operations
};

namespace {

ShareClaim claim_of(Access access, Sharing sharing) {
  return {true, access == Access::ReadWrite, sharing != Sharing::None,
          sharing == Sharing::ReadWrite};
}

int open_descriptor(const std::string& name, Access access, Disposition disposition) {
  int flags = (access == Access::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NOCTTY;
  if (disposition == Disposition::CreateAlways) flags |= O_CREAT;
  int fd;
  do {
    fd = ::open(name.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

}  // namespace

File::File() = default;
File::File(std::unique_ptr<Native> native) : native_(std::move(native)) {}
File::~File() { close(); }
File::File(File&& other) noexcept = default;

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    close();
    native_ = std::move(other.native_);
  }
  return *this;
}

OpenResult File::open(const std::string& name, Access access, Sharing sharing,
                      Disposition disposition) {
  int fd = open_descriptor(name, access, disposition);
  if (fd < 0) return {File(), system_error_from_errno(errno, name)};
  auto refuse = [fd](SystemError error) {
    ::close(fd);
    return OpenResult{File(), error};
  };
  struct stat info {};
  if (::fstat(fd, &info) != 0) return refuse(system_error_from_errno(errno, name));
  if (S_ISDIR(info.st_mode)) return refuse(kErrorAccessDenied);
  if (access == Access::ReadWrite && is_read_only(info)) return refuse(kErrorAccessDenied);
  FileIdentity identity{info.st_dev, info.st_ino};
  ShareClaim claim = claim_of(access, sharing);
  if (!share_allowed(identity, claim)) return refuse(kErrorSharingViolation);
  // Emptied only now that the sharing rules let the file be had.
  if (disposition == Disposition::CreateAlways && S_ISREG(info.st_mode) &&
      ::ftruncate(fd, 0) != 0) {
    return refuse(system_error_from_errno(errno, name));
  }
  auto native = std::make_unique<Native>();
  native->fd = fd;
  native->share = register_share(identity, claim);
  native->name = name;
  return {File(std::move(native)), kNoError};
}

bool File::is_open() const { return native_ != nullptr; }

Transfer File::read(char* buffer, size_t capacity) {
  if (!native_) return {0, kErrorInvalidHandle};
  ssize_t n;
  do {
    n = ::read(native_->fd, buffer, capacity);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return {0, system_error_from_errno(errno, native_->name)};
  return {static_cast<size_t>(n), kNoError};
}

Transfer File::write(std::string_view data) {
  if (!native_) return {0, kErrorInvalidHandle};
  size_t done = 0;
  while (done < data.size()) {
    ssize_t n = ::write(native_->fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return {done, system_error_from_errno(errno, native_->name)};
    if (n == 0) return {done, kErrorDiskFull};
    done += static_cast<size_t>(n);
  }
  return {done, kNoError};
}

SystemError File::seek(std::uint64_t position) {
  if (!native_) return kErrorInvalidHandle;
  if (::lseek(native_->fd, static_cast<off_t>(position), SEEK_SET) < 0) {
    return system_error_from_errno(errno, native_->name);
  }
  return kNoError;
}

SeekResult File::seek_to_end() {
  if (!native_) return {0, kErrorInvalidHandle};
  off_t position = ::lseek(native_->fd, 0, SEEK_END);
  if (position < 0) return {0, system_error_from_errno(errno, native_->name)};
  return {static_cast<std::uint64_t>(position), kNoError};
}

void File::close() {
  if (!native_) return;
  release_share(native_->share);
  ::close(native_->fd);
  native_.reset();
}

// As on Windows: a folder, a read-only file and a file held open (none of
// the launcher's openers shares deletion) are not removed.
SystemError remove_file(const std::string& name) {
  struct stat info {};
  if (::lstat(name.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode) || is_read_only(info)) return kErrorAccessDenied;
    if (is_held({info.st_dev, info.st_ino})) return kErrorSharingViolation;
  }
  if (::unlink(name.c_str()) != 0) return system_error_from_errno(errno, name);
  return kNoError;
}

}  // namespace mervid::platform

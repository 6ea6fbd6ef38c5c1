#include "korvane/platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <vector>

namespace korvane::platform {

struct OutputFile::Native {
  int fd = -1;
  std::string target;     // the file that the path names, through its symbolic links
  std::string temporary;  // empty when the target is written in place
};

namespace {

std::string failure(const char* action, const std::string& path, int error_number) {
  return std::string(action) + " " + path + ": " + std::strerror(error_number);
}

std::string folder_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string name_of(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t default_mode() {
  mode_t mask = ::umask(0);  // reading the mask means setting it; put it back at once
  ::umask(mask);
  return 0666 & ~mask;
}

// Opens an existing target for writing, without creating or truncating it, to
// learn whether it can be written. Returns 0, or the error number.
int probe_target(const std::string& path, mode_t& mode) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  struct stat info {};
  if (::fstat(fd, &info) == 0) mode = info.st_mode & 07777;
  ::close(fd);
  return 0;
}

bool write_all(int fd, std::string_view data, int& error_number) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_number = errno;
      return false;
    }
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// The file that path names once its symbolic links are followed: the save
// replaces that file and keeps the links. A dangling link names the file it
// would create. Gives 0, or the error number.
int follow_links(std::string& path) {
  for (int hops = 0;; ++hops) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT ? 0 : errno;
    if (!S_ISLNK(info.st_mode)) return 0;
    if (hops == 40) return ELOOP;
    std::vector<char> target(PATH_MAX + 1);
    ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) >= target.size()) return ENAMETOOLONG;
    std::string next(target.data(), static_cast<size_t>(n));
    if (next.empty()) return ENOENT;
    if (next.front() != '/') {
      std::string folder = folder_of(path);
      next = (folder == "/" ? "" : folder) + "/" + next;
    }
    path = std::move(next);
  }
}

// Whether the target exists and is no regular file: a device or a pipe is
// written into as it stands, since replacing it would put a file in its place.
bool is_special_file(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode) && !S_ISDIR(info.st_mode);
}

// Opens a device or a pipe for writing in place. Gives the descriptor, or -1
// with errno set.
int open_in_place(const std::string& path) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return -1;
  int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    int error_number = errno;
    ::close(fd);
    errno = error_number;
    return -1;
  }
  return fd;
}

}  // namespace

OutputFile::OutputFile(std::string path, std::unique_ptr<Native> native)
    : path_(std::move(path)), native_(std::move(native)) {}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = failure("open", path, ENOENT);
    return nullptr;
  }
  auto native = std::make_unique<Native>();
  native->target = path;
  if (int link_error = follow_links(native->target)) {
    error = failure("open", path, link_error);
    return nullptr;
  }
  // Everything that takes memory comes before the temporary file exists, and
  // the file object that removes it is there before it: memory that runs out
  // leaves no file behind.
  std::unique_ptr<OutputFile> file(new OutputFile(path, std::move(native)));
  Native& n = *file->native_;
  if (is_special_file(n.target)) {
    n.fd = open_in_place(n.target);
    if (n.fd < 0) {
      error = failure("open", path, errno);
      return nullptr;
    }
    return file;
  }
  mode_t mode = default_mode();
  if (int probe_error = probe_target(n.target, mode)) {
    error = failure("open", path, probe_error);
    return nullptr;
  }
  std::string folder = folder_of(n.target);
  std::string name = (folder == "/" ? "" : folder) + "/." + name_of(n.target) + ".XXXXXX";
  n.fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (n.fd < 0) {
    error = failure("open", path, errno);
    return nullptr;
  }
  n.temporary = std::move(name);
  // mkstemp makes the file private; give it the target's permissions instead.
  if (::fchmod(n.fd, mode) != 0) {
    error = failure("open", path, errno);
    return nullptr;  // the file object closes and removes it
  }
  return file;
}

bool OutputFile::write(std::string_view data) {
  if (done_ || !error_.empty()) return false;
  int error_number = 0;
  if (!write_all(native_->fd, data, error_number)) {
    error_ = failure("write", path_, error_number);
    return false;
  }
  return true;
}

bool OutputFile::commit() {
  if (done_ || !error_.empty()) return false;
  int fd = native_->fd;
  native_->fd = -1;
  if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS) {
    error_ = failure("write", path_, errno);
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    error_ = failure("write", path_, errno);
    return false;
  }
  if (native_->temporary.empty()) {
    done_ = true;
    return true;
  }
  if (::rename(native_->temporary.c_str(), native_->target.c_str()) != 0) {
    error_ = failure("open", path_, errno);
    return false;
  }
  done_ = true;
  return true;
}

OutputFile::~OutputFile() {
  if (done_) return;
  if (native_->fd >= 0) ::close(native_->fd);
  if (!native_->temporary.empty()) ::unlink(native_->temporary.c_str());
}

std::string OutputFile::out_of_memory_error() const { return failure("write", path_, ENOMEM); }

}  // namespace korvane::platform

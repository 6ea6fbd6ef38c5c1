#include "korvane/platform/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace korvane::platform {

struct OutputFile::Native {
  int fd = -1;
  std::string temporary;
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

}  // namespace

OutputFile::OutputFile(std::string path, std::unique_ptr<Native> native)
    : path_(std::move(path)), native_(std::move(native)) {}

std::unique_ptr<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  if (path.empty()) {
    error = failure("open", path, ENOENT);
    return nullptr;
  }
  mode_t mode = default_mode();
  if (int probe_error = probe_target(path, mode)) {
    error = failure("open", path, probe_error);
    return nullptr;
  }
  std::string folder = folder_of(path);
  std::string pattern = (folder == "/" ? "" : folder) + "/." + name_of(path) + ".XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    error = failure("open", path, errno);
    return nullptr;
  }
  auto native = std::make_unique<Native>();
  native->fd = fd;
  native->temporary = name.data();
  // mkstemp makes the file private; give it the target's permissions instead.
  if (::fchmod(fd, mode) != 0) {
    error = failure("open", path, errno);
    ::close(fd);
    ::unlink(native->temporary.c_str());
    return nullptr;
  }
  return std::unique_ptr<OutputFile>(new OutputFile(path, std::move(native)));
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
  if (::rename(native_->temporary.c_str(), path_.c_str()) != 0) {
    error_ = failure("open", path_, errno);
    return false;
  }
  done_ = true;
  return true;
}

OutputFile::~OutputFile() {
  if (done_) return;
  if (native_->fd >= 0) ::close(native_->fd);
  ::unlink(native_->temporary.c_str());
}

}  // namespace korvane::platform

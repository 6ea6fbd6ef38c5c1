#include "korvane/platform/input_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace korvane::platform {

struct InputFile::Handle {
  int fd = -1;
};

std::unique_ptr<InputFile> InputFile::open(const std::string& name) {
  int fd;
  do {
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return nullptr;
  return std::unique_ptr<InputFile>(new InputFile(name, std::make_unique<Handle>(Handle{fd})));
}

InputFile::InputFile(std::string name, std::unique_ptr<Handle> handle)
    : name_(std::move(name)), handle_(std::move(handle)) {}

InputFile::~InputFile() { ::close(handle_->fd); }

records::ReadChunk InputFile::read(char* buffer, size_t capacity) {
  ssize_t n;
  do {
    n = ::read(handle_->fd, buffer, capacity);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return {0, "read " + name_ + ": " + std::strerror(errno)};
  return {static_cast<size_t>(n), std::nullopt};
}

std::string InputFile::out_of_memory_error() const { return "read " + name_ + ": " + std::strerror(ENOMEM); }

}  // namespace korvane::platform

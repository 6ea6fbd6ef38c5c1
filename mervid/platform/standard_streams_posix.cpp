#include "mervid/platform/standard_streams.h"

#include <unistd.h>

#include <cerrno>

namespace mervid::platform {
namespace {

void write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

void write_standard_output(std::string_view bytes) { write_all(STDOUT_FILENO, bytes); }
void write_standard_error(std::string_view bytes) { write_all(STDERR_FILENO, bytes); }

size_t read_standard_input(char* buffer, size_t capacity) {
  ssize_t n;
  do {
    n = ::read(STDIN_FILENO, buffer, capacity);
  } while (n < 0 && errno == EINTR);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

}  // namespace mervid::platform

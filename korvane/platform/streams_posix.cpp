#include "korvane/platform/streams.h"

#include <cerrno>
#include <unistd.h>

namespace korvane::platform {
namespace {

void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;  // absent or closed stream: the text is dropped
    text.remove_prefix(static_cast<size_t>(n));
  }
}

}  // namespace

void write_stdout(std::string_view text) { write_all(STDOUT_FILENO, text); }
void write_stderr(std::string_view text) { write_all(STDERR_FILENO, text); }

}  // namespace korvane::platform

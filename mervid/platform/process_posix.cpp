#include "mervid/platform/process.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>

extern char** environ;

namespace mervid::platform {

bool run_script_and_wait(const std::string& script) {
  // The name is an argument of its own: no shell sees it as a command line.
  char shell[] = "/bin/sh";
  std::string name = script;
  char* arguments[] = {shell, name.data(), nullptr};
  pid_t child = 0;
  if (::posix_spawn(&child, shell, nullptr, nullptr, arguments, environ) != 0) return false;
  int status = 0;
  while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return true;
}

}  // namespace mervid::platform

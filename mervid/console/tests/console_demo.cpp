// Drives the console window through the console interface, step by step as
// the command line names them, so that tests can look at the window and
// press keys on it. Each step that returns something prints it on standard
// output. The close box and the "Exit" button end it with status 0.
//
// Steps: setup:CAPTION  line:TEXT  progress:N  key  field  pause:SECONDS
//        bound-alert  create-alert
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "mervid/console/console_window.h"
#else
#include "mervid/console/terminal_device.h"
#endif
#include "mervid/console/tests/sample_errors.h"
#include "mervid/console/text_console.h"
#include "mervid/platform/process_end.h"

using mervid::console::AlertChoice;
namespace samples = mervid::console::samples;

namespace {

#ifdef _WIN32
void say(const std::string& text) {
  std::string line = text + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}
void pause_seconds(int seconds) { Sleep(static_cast<DWORD>(seconds) * 1000); }
#else
// The terminal shows the console: what the steps return goes to standard error.
void say(const std::string& text) {
  std::string line = text + "\n";
  (void)!write(STDERR_FILENO, line.data(), line.size());
}
void pause_seconds(int seconds) { sleep(static_cast<unsigned>(seconds)); }
#endif

void run_step(mervid::console::TextConsole& console, const std::string& step) {
  const size_t colon = step.find(':');
  const std::string name = step.substr(0, colon);
  const std::string value = colon == std::string::npos ? "" : step.substr(colon + 1);
  if (name == "setup") {
    console.set_up(value, [] { throw mervid::platform::ProcessEnd{0}; });
  } else if (name == "line") {
    console.line(value);
  } else if (name == "progress") {
    SHOWPROGRESSPERCENT(console, std::atoi(value.c_str()));
  } else if (name == "key") {
    console.key_wait();
    say("key");
  } else if (name == "field") {
    std::string field = " ";
    int key = console.read_one_character(field);
    say("field " + std::to_string(key) + " [" + field + "]");
  } else if (name == "pause") {
    pause_seconds(std::atoi(value.c_str()));
  } else if (name == "bound-alert" || name == "create-alert") {
    AlertChoice choice = console.alert(name == "bound-alert"
                                           ? samples::bound_error({{"READTEXT2ARRARY", 17}, {"MAIN", 52}})
                                           : samples::create_error({{"MAIN", 90}}));
    say(choice == AlertChoice::Retry ? "alert Retry" : "alert Default");
  } else {
    say("unknown step " + step);
  }
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  mervid::console::ConsoleWindow device;
#else
  mervid::console::TerminalDevice device(STDIN_FILENO, STDOUT_FILENO);
#endif
  mervid::console::TextConsole console(device);
  try {
    for (int i = 1; i < argc; ++i) run_step(console, argv[i]);
  } catch (const mervid::platform::ProcessEnd& end) {
    say("end " + std::to_string(end.exit_status));
    return end.exit_status;
  }
  say("done");
  return 0;
}

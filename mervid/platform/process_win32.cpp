#include "mervid/platform/process.h"

#include <windows.h>

#include <vector>

#include "mervid/platform/wide_file_name.h"

namespace mervid::platform {
namespace {

// The command interpreter of the system folder, by its full path, so that
// no search of the working directory or of PATH chooses the program.
std::wstring command_interpreter() {
  std::vector<wchar_t> folder(MAX_PATH);
  for (;;) {
    UINT n = GetSystemDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (n == 0) return {};
    if (n < folder.size()) return std::wstring(folder.data(), n) + L"\\cmd.exe";
    folder.resize(n + 1);
  }
}

// With /s the interpreter takes away only the outermost pair of quotes and
// leaves the inner pair, which keeps the name whole through blanks and
// through "&", "(", ")", "@" and "^", which would otherwise make it strip
// the quotes of a name that holds them.
std::wstring command_line(const std::string& script) {
  return L"cmd.exe /s /c \"\"" + to_wide_name(script) + L"\"\"";
}

HANDLE standard_handle(DWORD which) {
  HANDLE handle = GetStdHandle(which);
  return handle == INVALID_HANDLE_VALUE ? nullptr : handle;
}

}  // namespace

bool run_script_and_wait(const std::string& script) {
  std::wstring program = command_interpreter();
  if (program.empty()) return false;
  std::wstring line = command_line(script);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.hStdInput = standard_handle(STD_INPUT_HANDLE);
  startup.hStdOutput = standard_handle(STD_OUTPUT_HANDLE);
  startup.hStdError = standard_handle(STD_ERROR_HANDLE);
  // Only where the launcher has standard handles are they handed on; a
  // launcher started by a double click has none, and the script then
  // reads and writes its own console window.
  if (startup.hStdInput || startup.hStdOutput || startup.hStdError) {
    startup.dwFlags = STARTF_USESTDHANDLES;
  }

  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  WaitForSingleObject(started.hProcess, INFINITE);
  CloseHandle(started.hProcess);
  return true;
}

}  // namespace mervid::platform

#include "mervid/platform/process.h"

#include <windows.h>
#include <tlhelp32.h>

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

// The launcher's own window that is in the foreground, if one is.
HWND own_foreground_window() {
  HWND window = GetForegroundWindow();
  DWORD process = 0;
  if (window) GetWindowThreadProcessId(window, &process);
  return process == GetCurrentProcessId() ? window : nullptr;
}

// The console host that the script's interpreter started for its console
// window; it ends, with the window, shortly after the script.
HANDLE console_host_of(DWORD script_process) {
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return nullptr;
  HANDLE host = nullptr;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more && !host;
       more = Process32NextW(snapshot, &entry)) {
    if (entry.th32ParentProcessID == script_process && _wcsicmp(entry.szExeFile, L"conhost.exe") == 0) {
      host = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
    }
  }
  CloseHandle(snapshot);
  return host;
}

// Gives the foreground back to the launcher's window once the script's
// console window has gone: Wine, without a window manager, leaves no
// window active then, and the user's keys would reach nobody.
void take_foreground_back(HWND window, DWORD script_process) {
  constexpr DWORD kConsoleHostWait = 5000;  // milliseconds
  if (HANDLE host = console_host_of(script_process)) {
    WaitForSingleObject(host, kConsoleHostWait);
    CloseHandle(host);
  }
  if (IsWindow(window) && GetForegroundWindow() != window) SetForegroundWindow(window);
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

  // The script's console window takes the foreground; the launcher's
  // window gets it back afterwards, so that the user's keys reach it again.
  const HWND foreground = own_foreground_window();
  PROCESS_INFORMATION started{};
  if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                      &startup, &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  WaitForSingleObject(started.hProcess, INFINITE);
  // The ended script's process is still held, so its number is not reused
  // while its console host is looked for.
  if (foreground) take_foreground_back(foreground, started.dwProcessId);
  CloseHandle(started.hProcess);
  return true;
}

}  // namespace mervid::platform

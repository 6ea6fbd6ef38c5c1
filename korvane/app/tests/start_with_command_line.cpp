// Test tool (Windows): starts a program with exactly the given command line,
// which the usual ways of starting a program cannot leave empty, and passes
// on its exit status. The program gets this process's standard handles, or
// with --no-streams none at all, as a windowless start from a desktop gives.
// Usage: start_with_command_line [--no-streams] PROGRAM COMMAND_LINE
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv) {
  bool no_streams = argc == 4 && std::wstring(argv[1]) == L"--no-streams";
  if (argc != (no_streams ? 4 : 3)) return 100;
  const wchar_t* program = argv[no_streams ? 2 : 1];
  std::wstring command_line = argv[no_streams ? 3 : 2];

  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  startup.dwFlags = STARTF_USESTDHANDLES;
  if (!no_streams) {
    startup.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  }
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(program, command_line.data(), nullptr, nullptr, !no_streams, 0, nullptr,
                      nullptr, &startup, &process)) {
    return 101;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 102;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(status);
}

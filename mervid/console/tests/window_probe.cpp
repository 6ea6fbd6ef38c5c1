// Looks at another program's top-level window from outside, as tests need:
//   window_probe info TITLE         its frame, client area, styles, icon and controls
//   window_probe close TITLE        posts WM_CLOSE (the close box)
//   window_probe menu-close TITLE   posts the system menu's Close
//   window_probe end-session TITLE  asks it, as Windows does, whether the session may end
//   window_probe run PROGRAM ARGS   starts PROGRAM, waits for it and prints "status N"
//                                   (inside a Wine virtual desktop, whose starter
//                                   does not pass the status on)
// Exits with status 2 when no window has that title.
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

std::wstring wide(const char* text) {
  int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  out.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return out;
}

std::string narrow(const std::wstring& text) {
  int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  out.resize(static_cast<size_t>(n > 0 ? n - 1 : 0));
  return out;
}

std::string text_of(HWND window) {
  wchar_t buffer[512];
  int n = GetWindowTextW(window, buffer, 512);
  return narrow(std::wstring(buffer, static_cast<size_t>(n)));
}

BOOL CALLBACK print_child(HWND child, LPARAM parent) {
  if (GetParent(child) != reinterpret_cast<HWND>(parent)) return TRUE;
  wchar_t class_name[64];
  GetClassNameW(child, class_name, 64);
  RECT rect;
  GetWindowRect(child, &rect);
  POINT origin{rect.left, rect.top};
  ScreenToClient(reinterpret_cast<HWND>(parent), &origin);
  std::printf("child %s %ld %ld %ld %ld %s\n", narrow(class_name).c_str(), origin.x, origin.y,
              rect.right - rect.left, rect.bottom - rect.top, text_of(child).c_str());
  return TRUE;
}

struct Tooltips {
  HWND owner;
  int count;
  LRESULT tools;
};

// Tooltip windows owned by the window, and the tools they hold.
BOOL CALLBACK count_tooltip(HWND candidate, LPARAM found) {
  auto* tooltips = reinterpret_cast<Tooltips*>(found);
  wchar_t class_name[64];
  GetClassNameW(candidate, class_name, 64);
  if (GetWindow(candidate, GW_OWNER) != tooltips->owner || lstrcmpiW(class_name, TOOLTIPS_CLASSW) != 0) {
    return TRUE;
  }
  ++tooltips->count;
  DWORD_PTR tools = 0;
  SendMessageTimeoutW(candidate, TTM_GETTOOLCOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000, &tools);
  tooltips->tools += static_cast<LRESULT>(tools);
  return TRUE;
}

void info(HWND window) {
  RECT frame, client;
  GetWindowRect(window, &frame);
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
  std::printf("title %s\n", text_of(window).c_str());
  std::printf("frame %ld %ld %ld %ld\n", frame.left, frame.top, frame.right - frame.left, frame.bottom - frame.top);
  std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
  RECT area;
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  std::printf("work_area %ld %ld %ld %ld\n", area.left, area.top, area.right - area.left, area.bottom - area.top);
  std::printf("foreground %d\n", GetForegroundWindow() == window ? 1 : 0);
  std::printf("sizing_border %d\n", (style & WS_THICKFRAME) ? 1 : 0);
  std::printf("maximize_box %d\n", (style & WS_MAXIMIZEBOX) ? 1 : 0);
  std::printf("minimize_box %d\n", (style & WS_MINIMIZEBOX) ? 1 : 0);
  std::printf("system_menu %d\n", (style & WS_SYSMENU) ? 1 : 0);
  std::printf("visible %d\n", IsWindowVisible(window) ? 1 : 0);
  std::printf("iconic %d\n", IsIconic(window) ? 1 : 0);
  // Where the close box is: the first point of the title bar, from the
  // right, that the window reports as its close box.
  for (LONG x = frame.right - 1; x > frame.left; --x) {
    LONG y = frame.top + (origin.y - frame.top) / 2;
    // A program that is not taking up its messages gives no answer.
    DWORD_PTR hit = 0;
    if (!SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 1000, &hit)) break;
    if (hit == HTCLOSE) {
      std::printf("close_box %ld %ld\n", x - frame.left - 4, y - frame.top);
      break;
    }
  }
  Tooltips tooltips{window, 0, 0};
  EnumWindows(count_tooltip, reinterpret_cast<LPARAM>(&tooltips));
  std::printf("tooltips %d %ld\n", tooltips.count, static_cast<long>(tooltips.tools));
  EnumChildWindows(window, print_child, reinterpret_cast<LPARAM>(window));
  std::fflush(stdout);
}

}  // namespace

// The arguments hold no quotes: each is put in quotes as it stands.
int run(int count, char** words) {
  std::wstring command;
  for (int i = 0; i < count; ++i) command += (i ? L" \"" : L"\"") + wide(words[i]) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup,
                      &process)) {
    std::printf("not started %lu\n", GetLastError());
    return 3;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  std::printf("status %lu\n", status);
  std::fflush(stdout);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "run") return run(argc - 2, argv + 2);
  if (argc != 3) {
    std::fprintf(stderr, "usage: window_probe info|close|menu-close|end-session TITLE\n");
    return 64;
  }
  const std::string command = argv[1];
  HWND window = FindWindowW(nullptr, wide(argv[2]).c_str());
  if (window == nullptr) return 2;
  if (command == "info") {
    info(window);
  } else if (command == "close") {
    PostMessageW(window, WM_CLOSE, 0, 0);
  } else if (command == "menu-close") {
    PostMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (command == "end-session") {
    // Delivered when the program next takes up its messages.
    SendNotifyMessageW(window, WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF);
  } else {
    return 64;
  }
  return 0;
}

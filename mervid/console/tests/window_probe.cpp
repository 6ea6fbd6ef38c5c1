// Looks at another program's top-level window from outside, as tests need:
//   window_probe info TITLE         its frame, client area, styles, icon and controls
//   window_probe close TITLE        posts WM_CLOSE (the close box)
//   window_probe menu-close TITLE   posts the system menu's Close
//   window_probe end-session TITLE  asks it, as Windows does, whether the session may end
// Exits with status 2 when no window has that title.
#include <windows.h>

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
  std::printf("sizing_border %d\n", (style & WS_THICKFRAME) ? 1 : 0);
  std::printf("maximize_box %d\n", (style & WS_MAXIMIZEBOX) ? 1 : 0);
  std::printf("minimize_box %d\n", (style & WS_MINIMIZEBOX) ? 1 : 0);
  std::printf("system_menu %d\n", (style & WS_SYSMENU) ? 1 : 0);
  std::printf("visible %d\n", IsWindowVisible(window) ? 1 : 0);
  std::printf("iconic %d\n", IsIconic(window) ? 1 : 0);
  HICON icon = reinterpret_cast<HICON>(SendMessageW(window, WM_GETICON, ICON_BIG, 0));
  std::printf("own_icon %d\n", icon != nullptr ? 1 : 0);
  // Where the close box is: the first point of the title bar, from the
  // right, that the window reports as its close box.
  for (LONG x = frame.right - 1; x > frame.left; --x) {
    LONG y = frame.top + (origin.y - frame.top) / 2;
    LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y));
    if (hit == HTCLOSE) {
      std::printf("close_box %ld %ld\n", x - frame.left - 4, y - frame.top);
      break;
    }
  }
  EnumChildWindows(window, print_child, reinterpret_cast<LPARAM>(window));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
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

#include "mervid/console/console_window.h"

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "mervid/console/code_page_437.h"
#include "mervid/console/key_codes.h"
#include "mervid/console/window_layout.h"
#include "mervid/platform/process_end.h"
#include "mervid/platform/standard_streams.h"

namespace mervid::console {
namespace {

constexpr wchar_t kClassName[] = L"MervidConsoleWindow";
constexpr int kExitButtonId = 1;
constexpr int kCursorHeight = 2;
constexpr DWORD kSetUpStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;
constexpr DWORD kPlainStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr int kInternalErrorStatus = 1;

COLORREF colour_ref(int index) {
  Rgb rgb = palette_colour(index);
  return RGB(rgb.red, rgb.green, rgb.blue);
}

std::wstring widened(std::string_view bytes) {
  std::wstring text;
  for (char c : bytes) {
    char32_t u = cp437_to_unicode(static_cast<unsigned char>(c));
    text.push_back(static_cast<wchar_t>(u));
  }
  return text;
}

std::wstring ascii(const char* text) { return widened(text); }

// The running program's file name without its folder and extension.
std::wstring program_title() {
  wchar_t path[MAX_PATH * 4];
  DWORD length = GetModuleFileNameW(nullptr, path, static_cast<DWORD>(std::size(path)));
  std::wstring name(path, length);
  size_t slash = name.find_last_of(L"\\/");
  if (slash != std::wstring::npos) name.erase(0, slash + 1);
  size_t dot = name.find_last_of(L'.');
  if (dot != std::wstring::npos && dot > 0) name.erase(dot);
  return name;
}

RECT work_area() {
  RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

SIZE outer_size(DWORD style, int client_width, int client_height) {
  RECT rect{0, 0, client_width, client_height};
  AdjustWindowRectEx(&rect, style, FALSE, 0);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

bool key_down(int virtual_key) { return (GetKeyState(virtual_key) & 0x8000) != 0; }

HICON load_icon(int size_metric_x, int size_metric_y) {
  return static_cast<HICON>(LoadImageW(nullptr, ascii(layout::kIconFile).c_str(), IMAGE_ICON,
                                       GetSystemMetrics(size_metric_x), GetSystemMetrics(size_metric_y),
                                       LR_LOADFROMFILE));
}

}  // namespace

struct ConsoleWindow::Native {
  HWND window = nullptr;
  HWND label = nullptr;
  HWND button = nullptr;
  HWND tooltip = nullptr;
  HFONT font = nullptr;
  HICON big_icon = nullptr;
  HICON small_icon = nullptr;
  HBRUSH label_brush = nullptr;
  int cell_width = layout::kInitialFontWidth;
  int cell_height = layout::kInitialFontHeight;
  bool set_up = false;
  Screen shown{layout::kPlainRows, layout::kPlainColumns, {}};
  std::deque<DeviceEvent> events;

  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);

  void register_class();
  HWND create(const std::wstring& title, DWORD style, int x, int y, int client_width, int client_height);
  void open_plain();
  void close();
  bool use_font(int height, int width);
  SIZE grid_window_size() const;
  bool grid_fits_work_area() const;
  void fit_client_to_grid();
  void add_controls(std::string_view caption);
  void take_message(MSG& message);
  void paint();
  void draw_cells(HDC dc);
  void draw_divider(HDC dc);
  void key_event(int code) { events.push_back(DeviceEvent::of_key(code)); }
  bool key_down_message(WPARAM virtual_key);
  bool system_key_message(WPARAM virtual_key);
  void character_message(WPARAM character);
  [[noreturn]] static void internal_error(const char* what);
};

void ConsoleWindow::Native::internal_error(const char* what) {
  platform::write_standard_error(std::string("Internal error of the console: ") + what + "\r\n");
  throw platform::ProcessEnd{kInternalErrorStatus};
}

void ConsoleWindow::Native::register_class() {
  static bool registered = false;
  if (registered) return;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof window_class;
  window_class.lpfnWndProc = &Native::procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hIconSm = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kClassName;
  if (!RegisterClassExW(&window_class)) internal_error("the window class cannot be registered");
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  registered = true;
}

HWND ConsoleWindow::Native::create(const std::wstring& title, DWORD style, int x, int y,
                                   int client_width, int client_height) {
  register_class();
  SIZE size = outer_size(style, client_width, client_height);
  HWND created = CreateWindowExW(0, kClassName, title.c_str(), style, x, y, size.cx, size.cy, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), this);
  if (created == nullptr) internal_error("the window cannot be created");
  return created;
}

void ConsoleWindow::Native::open_plain() {
  use_font(layout::kInitialFontHeight, layout::kInitialFontWidth);
  const int width = layout::kPlainColumns * cell_width;
  const int height = layout::kPlainRows * cell_height;
  SIZE size = outer_size(kPlainStyle, width, height);
  RECT area = work_area();
  const int x = area.left + (area.right - area.left - size.cx) / 2;
  const int y = area.top + (area.bottom - area.top - size.cy) / 2;
  window = create(program_title(), kPlainStyle, x, y, width, height);
  ShowWindow(window, SW_SHOWNORMAL);
}

void ConsoleWindow::Native::close() {
  if (window != nullptr) {
    HWND closing = window;
    window = nullptr;
    DestroyWindow(closing);
  }
  if (tooltip != nullptr) DestroyWindow(tooltip);
  label = button = tooltip = nullptr;
  for (HGDIOBJ object : {static_cast<HGDIOBJ>(font), static_cast<HGDIOBJ>(label_brush)}) {
    if (object != nullptr) DeleteObject(object);
  }
  font = nullptr;
  label_brush = nullptr;
  for (HICON icon : {big_icon, small_icon}) {
    if (icon != nullptr) DestroyIcon(icon);
  }
  big_icon = small_icon = nullptr;
  set_up = false;
}

// Makes the font current and takes its cell size: its average character
// width and its full height. Gives false, changing nothing, where the font
// cannot be made.
bool ConsoleWindow::Native::use_font(int height, int width) {
  HFONT made = CreateFontW(height, width, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                           FIXED_PITCH | FF_MODERN, ascii(layout::kFontFace).c_str());
  if (made == nullptr) return false;
  HDC dc = GetDC(nullptr);
  HGDIOBJ before = SelectObject(dc, made);
  TEXTMETRICW metrics{};
  const bool measured = GetTextMetricsW(dc, &metrics) && metrics.tmAveCharWidth > 0 && metrics.tmHeight > 0;
  SelectObject(dc, before);
  ReleaseDC(nullptr, dc);
  if (!measured) {
    DeleteObject(made);
    return false;
  }
  if (font != nullptr) DeleteObject(font);
  font = made;
  cell_width = metrics.tmAveCharWidth;
  cell_height = metrics.tmHeight;
  return true;
}

// The set-up window's outer size around the grid in the current cells.
SIZE ConsoleWindow::Native::grid_window_size() const {
  return outer_size(kSetUpStyle, shown.columns() * cell_width, shown.rows() * cell_height);
}

bool ConsoleWindow::Native::grid_fits_work_area() const {
  const SIZE size = grid_window_size();
  const RECT area = work_area();
  return size.cx <= area.right - area.left && size.cy <= area.bottom - area.top;
}

void ConsoleWindow::Native::fit_client_to_grid() {
  const SIZE size = grid_window_size();
  SetWindowPos(window, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ConsoleWindow::Native::add_controls(std::string_view caption) {
  HINSTANCE instance = GetModuleHandleW(nullptr);
  HGDIOBJ control_font = GetStockObject(DEFAULT_GUI_FONT);
  const layout::PixelBox& l = layout::kCaptionLabel;
  label = CreateWindowExW(0, L"STATIC", widened(caption).c_str(),
                          WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, l.x, l.y, l.width, l.height,
                          window, nullptr, instance, nullptr);
  const layout::PixelBox& b = layout::kExitButton;
  button = CreateWindowExW(0, L"BUTTON", ascii(layout::kExitText).c_str(),
                           WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, b.x, b.y, b.width, b.height, window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(kExitButtonId)), instance, nullptr);
  for (HWND control : {label, button}) {
    if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(control_font), FALSE);
  }
  label_brush = CreateSolidBrush(colour_ref(colours::kCyan));

  tooltip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP,
                            CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, window, nullptr,
                            instance, nullptr);
  if (tooltip != nullptr && button != nullptr) {
    static wchar_t tip[] = L"Exit";
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = reinterpret_cast<UINT_PTR>(button);
    tool.lpszText = tip;
    SendMessageW(tooltip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
}

LRESULT CALLBACK ConsoleWindow::Native::procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* native = static_cast<Native*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(native));
    native->window = window;
  }
  auto* native = reinterpret_cast<Native*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // A window on its way out (the plain window when the set-up replaces it).
  if (native == nullptr || native->window != window) return DefWindowProcW(window, message, wparam, lparam);
  return native->handle(message, wparam, lparam);
}

LRESULT ConsoleWindow::Native::handle(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SIZE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_CLOSE:
      events.push_back(DeviceEvent::of(DeviceEvent::Kind::Close));
      return 0;
    case WM_QUERYENDSESSION:
      events.push_back(DeviceEvent::of(DeviceEvent::Kind::SessionEnd));
      return TRUE;
    case WM_ENDSESSION:
      if (wparam) events.push_back(DeviceEvent::of(DeviceEvent::Kind::SessionEnd));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wparam) == kExitButtonId && HIWORD(wparam) == BN_CLICKED) {
        SetFocus(window);
        events.push_back(DeviceEvent::of(DeviceEvent::Kind::Exit));
      }
      return 0;
    case WM_CTLCOLORSTATIC:
      if (reinterpret_cast<HWND>(lparam) == label && label_brush != nullptr) {
        HDC dc = reinterpret_cast<HDC>(wparam);
        SetTextColor(dc, colour_ref(colours::kWhite));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<LRESULT>(label_brush);
      }
      break;
    case WM_LBUTTONDOWN: {
      const int x = static_cast<short>(LOWORD(lparam));
      const int y = static_cast<short>(HIWORD(lparam));
      const int row = y / cell_height;
      const int column = x / cell_width;
      SetFocus(window);
      if (shown.contains(row, column)) events.push_back(DeviceEvent::click(row, column));
      return 0;
    }
    case WM_KEYDOWN:
      if (key_down_message(wparam)) return 0;
      break;
    case WM_SYSKEYDOWN:
      if (system_key_message(wparam)) return 0;
      break;
    case WM_SYSKEYUP:
      // Alt or F10 alone would take the keyboard to the menu.
      if (wparam == VK_MENU || wparam == VK_F10) return 0;
      break;
    case WM_SYSCHAR:
      // Alt+Space opens the system menu; other Alt keys came as keys.
      if (wparam == L' ') break;
      return 0;
    case WM_CHAR:
      character_message(wparam);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// Keys without a character. Gives false for the keys that WM_CHAR brings.
bool ConsoleWindow::Native::key_down_message(WPARAM virtual_key) {
  const bool control = key_down(VK_CONTROL);
  switch (virtual_key) {
    case VK_CANCEL:
      events.push_back(DeviceEvent::of(DeviceEvent::Kind::Cancel));
      return true;
    case VK_UP: key_event(keys::kUp); return true;
    case VK_DOWN: key_event(keys::kDown); return true;
    case VK_LEFT: key_event(control ? keys::kCtrlLeft : keys::kLeft); return true;
    case VK_RIGHT: key_event(control ? keys::kCtrlRight : keys::kRight); return true;
    case VK_HOME: key_event(control ? keys::kCtrlHome : keys::kHome); return true;
    case VK_END: key_event(control ? keys::kCtrlEnd : keys::kEnd); return true;
    case VK_PRIOR: key_event(control ? keys::kCtrlPgUp : keys::kPgUp); return true;
    case VK_NEXT: key_event(control ? keys::kCtrlPgDn : keys::kPgDn); return true;
    case VK_INSERT: key_event(keys::kIns); return true;
    case VK_DELETE: key_event(keys::kDel); return true;
    default:
      break;
  }
  if (virtual_key >= VK_F1 && virtual_key <= VK_F12) {
    key_event(keys::function_key(static_cast<int>(virtual_key - VK_F1) + 1));
    return true;
  }
  return false;
}

// Keys with Alt held (and F10, which Windows reports the same way).
bool ConsoleWindow::Native::system_key_message(WPARAM virtual_key) {
  if (virtual_key == VK_F10 && !key_down(VK_MENU)) {
    key_event(keys::function_key(10));
    return true;
  }
  if (virtual_key == VK_F4) {
    key_event(keys::kAltF4);
    return true;
  }
  if (virtual_key == 'C') {
    events.push_back(DeviceEvent::of(DeviceEvent::Kind::Cancel));
    return true;
  }
  if (virtual_key >= 'A' && virtual_key <= 'Z') {
    key_event(keys::kAltLetterBase + static_cast<int>(virtual_key));
    return true;
  }
  if (virtual_key == VK_SPACE) return false;
  // Every other Alt key (Alt alone among them) is kept from the menu.
  return true;
}

void ConsoleWindow::Native::character_message(WPARAM character) {
  switch (character) {
    case L'\t':
      key_event(key_down(VK_SHIFT) ? keys::kShiftTab : keys::kTab);
      return;
    case 0x7F:
      key_event(keys::kCtrlBackspace);
      return;
    default:
      break;
  }
  if (character < 0x20) {
    key_event(static_cast<int>(character));
    return;
  }
  if (character >= 0xD800 && character <= 0xDFFF) return;
  if (std::optional<unsigned char> byte = unicode_to_cp437(static_cast<char32_t>(character))) {
    key_event(*byte);
  }
}

void ConsoleWindow::Native::paint() {
  PAINTSTRUCT ps;
  HDC target = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  HDC dc = CreateCompatibleDC(target);
  HBITMAP bitmap = CreateCompatibleBitmap(target, client.right, client.bottom);
  HGDIOBJ old_bitmap = SelectObject(dc, bitmap);
  HBRUSH background = CreateSolidBrush(colour_ref(colours::kBlack));
  FillRect(dc, &client, background);
  DeleteObject(background);
  draw_cells(dc);
  if (set_up) draw_divider(dc);
  BitBlt(target, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
  SelectObject(dc, old_bitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
  EndPaint(window, &ps);
}

void ConsoleWindow::Native::draw_cells(HDC dc) {
  HGDIOBJ old_font = SelectObject(dc, font);
  std::vector<INT> advances(static_cast<size_t>(shown.columns()), cell_width);
  std::wstring run;
  for (int row = 0; row < shown.rows(); ++row) {
    int column = 0;
    while (column < shown.columns()) {
      const uint8_t attribute = shown.at(row, column).attribute;
      const int first = column;
      run.clear();
      while (column < shown.columns() && shown.at(row, column).attribute == attribute) {
        run.push_back(static_cast<wchar_t>(cp437_to_unicode(shown.at(row, column).character)));
        ++column;
      }
      SetTextColor(dc, colour_ref(text_colour(attribute)));
      SetBkColor(dc, colour_ref(background_colour(attribute)));
      RECT cells{first * cell_width, row * cell_height, column * cell_width, (row + 1) * cell_height};
      ExtTextOutW(dc, cells.left, cells.top, ETO_OPAQUE | ETO_CLIPPED, &cells, run.data(),
                  static_cast<UINT>(run.size()), advances.data());
    }
  }
  SelectObject(dc, old_font);
  if (shown.cursor_shown()) {
    const int row = shown.cursor_row();
    const int column = std::min(shown.cursor_column(), shown.columns() - 1);
    HBRUSH brush = CreateSolidBrush(colour_ref(text_colour(shown.at(row, column).attribute)));
    RECT bar{column * cell_width, (row + 1) * cell_height - kCursorHeight, (column + 1) * cell_width,
             (row + 1) * cell_height};
    FillRect(dc, &bar, brush);
    DeleteObject(brush);
  }
}

// A raised line: one white pixel row with one black row below it.
void ConsoleWindow::Native::draw_divider(HDC dc) {
  const int y = layout::kDividerRow * cell_height + cell_height / 2;
  const int left = layout::kDividerFirstColumn * cell_width;
  const int right = (layout::kDividerLastColumn + 1) * cell_width;
  HBRUSH white = CreateSolidBrush(colour_ref(colours::kWhite));
  HBRUSH black = CreateSolidBrush(colour_ref(colours::kBlack));
  RECT upper{left, y, right, y + 1};
  RECT lower{left, y + 1, right, y + 2};
  FillRect(dc, &upper, white);
  FillRect(dc, &lower, black);
  DeleteObject(white);
  DeleteObject(black);
}

// Every key goes to the console, also while a control holds the focus.
void ConsoleWindow::Native::take_message(MSG& message) {
  if (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST && message.hwnd != window &&
      window != nullptr && IsChild(window, message.hwnd)) {
    message.hwnd = window;
  }
  // Ctrl+Break is a cancel key, not the Ctrl-C character it would type.
  const bool cancel_key = message.message == WM_KEYDOWN && message.wParam == VK_CANCEL;
  if (!cancel_key) TranslateMessage(&message);
  DispatchMessageW(&message);
}

ConsoleWindow::ConsoleWindow() : native_(std::make_unique<Native>()) {}

ConsoleWindow::~ConsoleWindow() { native_->close(); }

void ConsoleWindow::set_up(std::string_view caption, const Screen& screen) {
  Native& n = *native_;
  n.close();
  n.shown = screen;
  n.use_font(layout::kInitialFontHeight, layout::kInitialFontWidth);
  n.set_up = true;
  n.window = n.create(ascii(layout::kTitle), kSetUpStyle, layout::kWindowLeft, layout::kWindowTop,
                      screen.columns() * n.cell_width, screen.rows() * n.cell_height);
  n.big_icon = load_icon(SM_CXICON, SM_CYICON);
  n.small_icon = load_icon(SM_CXSMICON, SM_CYSMICON);
  if (n.big_icon != nullptr) SendMessageW(n.window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(n.big_icon));
  if (n.small_icon != nullptr) {
    SendMessageW(n.window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(n.small_icon));
  }
  ShowWindow(n.window, SW_SHOWNORMAL);

  // The working font; the 16-pixel one stays where it cannot be made or its
  // grid would not fit into the work area.
  const int width_before = n.cell_width, height_before = n.cell_height;
  HFONT font_before = n.font;
  n.font = nullptr;
  if (n.use_font(layout::kFontHeight, 0)) {
    if (n.grid_fits_work_area()) {
      DeleteObject(font_before);
      n.fit_client_to_grid();
    } else {
      DeleteObject(n.font);
      n.font = font_before;
      n.cell_width = width_before;
      n.cell_height = height_before;
    }
  } else {
    n.font = font_before;
  }
  n.add_controls(caption);
  ShowWindow(n.window, SW_RESTORE);
  SetFocus(n.window);
  InvalidateRect(n.window, nullptr, FALSE);
  UpdateWindow(n.window);
}

void ConsoleWindow::refresh(const Screen& screen) {
  Native& n = *native_;
  n.shown = screen;
  if (n.window == nullptr) n.open_plain();
  InvalidateRect(n.window, nullptr, FALSE);
  UpdateWindow(n.window);
}

std::optional<DeviceEvent> ConsoleWindow::poll_event() {
  Native& n = *native_;
  if (n.events.empty()) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      n.take_message(message);
    }
  }
  if (n.events.empty()) return std::nullopt;
  DeviceEvent event = n.events.front();
  n.events.pop_front();
  return event;
}

DeviceEvent ConsoleWindow::wait_event() {
  Native& n = *native_;
  if (n.window == nullptr) refresh(n.shown);
  while (n.events.empty()) {
    MSG message;
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) continue;
    n.take_message(message);
  }
  DeviceEvent event = n.events.front();
  n.events.pop_front();
  return event;
}

void ConsoleWindow::write_error(std::string_view text) { platform::write_standard_error(text); }

}  // namespace mervid::console

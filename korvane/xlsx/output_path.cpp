#include "korvane/xlsx/output_path.h"

#include <array>
#include <utility>
#include <vector>

namespace korvane::xlsx {
namespace {

struct WorkbookFormat {
  std::string_view extension;
  std::string_view content_type;
};

constexpr std::array<WorkbookFormat, 5> kFormats{{
    {".xlam", "application/vnd.ms-excel.addin.macroEnabled.main+xml"},
    {".xlsm", "application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
    {".xlsx", "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"},
    {".xltm", "application/vnd.ms-excel.template.macroEnabled.main+xml"},
    {".xltx", "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
}};

std::string_view extension_of(std::string_view path) {
  size_t separator = path.find_last_of("/\\");
  std::string_view file = separator == std::string_view::npos ? path : path.substr(separator + 1);
  size_t dot = file.rfind('.');
  return dot == std::string_view::npos ? std::string_view{} : file.substr(dot);
}

bool equal_ignoring_ascii_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i] >= 'A' && a[i] <= 'Z' ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
    char y = b[i] >= 'A' && b[i] <= 'Z' ? static_cast<char>(b[i] - 'A' + 'a') : b[i];
    if (x != y) return false;
  }
  return true;
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

struct Separators {
  std::string_view accepted;
  char written;
};

bool is_separator(char c, const Separators& s) {
  return s.accepted.find(c) != std::string_view::npos;
}

// Length of a leading volume name: "C:" or "\\server\share".
size_t windows_volume_length(std::string_view path, const Separators& s) {
  if (path.size() >= 2 && path[1] == ':' && is_letter(path[0])) return 2;
  if (path.size() < 5 || !is_separator(path[0], s) || !is_separator(path[1], s) ||
      is_separator(path[2], s) || path[2] == '.') {
    return 0;
  }
  size_t host_end = 3;
  while (host_end < path.size() && !is_separator(path[host_end], s)) ++host_end;
  if (host_end + 1 >= path.size() || is_separator(path[host_end + 1], s)) return 0;
  size_t share_end = host_end + 1;
  while (share_end < path.size() && !is_separator(path[share_end], s)) ++share_end;
  return share_end;
}

std::string clean_elements(std::string_view path, const Separators& s) {
  bool rooted = !path.empty() && is_separator(path.front(), s);
  std::vector<std::string_view> kept;
  size_t at = 0;
  while (at < path.size()) {
    size_t end = at;
    while (end < path.size() && !is_separator(path[end], s)) ++end;
    std::string_view element = path.substr(at, end - at);
    at = end + 1;
    if (element.empty() || element == ".") continue;
    if (element != "..") {
      kept.push_back(element);
    } else if (!kept.empty() && kept.back() != "..") {
      kept.pop_back();
    } else if (!rooted) {
      kept.push_back(element);  // a relative path may climb above its start
    }
  }
  std::string out = rooted ? std::string(1, s.written) : std::string();
  for (size_t i = 0; i < kept.size(); ++i) {
    if (i > 0) out += s.written;
    out += kept[i];
  }
  return out;
}

}  // namespace

OutputPathCheck check_output_path(std::string_view path) {
  if (path.size() > kMaxOutputPathBytes) return {"file path length exceeds maximum limit", {}};
  std::string_view extension = extension_of(path);
  for (const WorkbookFormat& format : kFormats) {
    if (equal_ignoring_ascii_case(extension, format.extension)) {
      return {std::nullopt, std::string(format.content_type)};
    }
  }
  return {"unsupported workbook file format", {}};
}

std::string clean_windows_path(std::string_view path) {
  const Separators s{"/\\", '\\'};
  size_t volume_length = windows_volume_length(path, s);
  std::string volume(path.substr(0, volume_length));
  for (char& c : volume) {
    if (c == '/') c = '\\';
  }
  std::string rest = clean_elements(path.substr(volume_length), s);
  if (rest.empty()) return volume + ".";
  // A first element with a colon would read as a volume once the elements
  // before it are gone ("a\..\c:x"); keep it relative.
  if (volume.empty() && rest.find(':') < rest.find('\\')) rest = ".\\" + rest;
  return volume + rest;
}

std::string clean_posix_path(std::string_view path) {
  std::string out = clean_elements(path, Separators{"/", '/'});
  return out.empty() ? "." : out;
}

std::string clean_path(std::string_view path) {
#ifdef _WIN32
  return clean_windows_path(path);
#else
  return clean_posix_path(path);
#endif
}

}  // namespace korvane::xlsx

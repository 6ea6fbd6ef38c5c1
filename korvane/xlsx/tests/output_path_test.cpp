#include "korvane/xlsx/output_path.h"

#include <gtest/gtest.h>

namespace korvane::xlsx {
namespace {

// A path of exactly `bytes` bytes ending in `tail`.
std::string path_of_length(size_t bytes, std::string_view tail) {
  std::string path = "C:\\out\\";
  path.append(bytes - path.size() - tail.size(), 'n');
  path += tail;
  return path;
}

struct PathCase {
  std::string path;
  std::optional<std::string> error;
  std::string content_type;
};

TEST(OutputPath, ChecksLengthThenExtension) {
  const std::string sheet = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";
  const std::string length_error = "file path length exceeds maximum limit";
  const std::string format_error = "unsupported workbook file format";
  const std::vector<PathCase> cases = {
      {"out.xlsx", std::nullopt, sheet},
      {"C:\\data\\OUT.XLSX", std::nullopt, sheet},
      {"d/t.xltm", std::nullopt, "application/vnd.ms-excel.template.macroEnabled.main+xml"},
      {"t.XlTx", std::nullopt,
       "application/vnd.openxmlformats-officedocument.spreadsheetml.template.main+xml"},
      {"m.xlsm", std::nullopt, "application/vnd.ms-excel.sheet.macroEnabled.main+xml"},
      {"a.xlam", std::nullopt, "application/vnd.ms-excel.addin.macroEnabled.main+xml"},
      {"archive.tar.xlsx", std::nullopt, sheet},
      {"old.xls", format_error, ""},
      {"data.csv", format_error, ""},
      {"no_extension", format_error, ""},
      {"dir.xlsx/file", format_error, ""},
      {"dir.xlsx\\file", format_error, ""},
      {"out.xlsx.bak", format_error, ""},
      {"out.xlsx ", format_error, ""},
      {"", format_error, ""},
      {path_of_length(207, ".xlsx"), std::nullopt, sheet},
      {path_of_length(208, ".xlsx"), length_error, ""},
      // The length is checked first, and counts bytes, not characters.
      {path_of_length(208, ".csv"), length_error, ""},
      // 208 bytes are 205 characters here.
      {path_of_length(207, "\xC3\xA9\xC3\xA9\xC3\xA9.xlsx"), std::nullopt, sheet},
      {path_of_length(208, "\xC3\xA9\xC3\xA9\xC3\xA9.xlsx"), length_error, ""},
  };
  for (const PathCase& c : cases) {
    OutputPathCheck check = check_output_path(c.path);
    EXPECT_EQ(check.error, c.error) << c.path;
    EXPECT_EQ(check.workbook_content_type, c.content_type) << c.path;
  }
}

TEST(OutputPath, CleansWindowsPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"out.xlsx", "out.xlsx"},
      {"C:/data//x/../out.xlsx", "C:\\data\\out.xlsx"},
      {"C:\\a\\.\\b\\\\c.xlsx", "C:\\a\\b\\c.xlsx"},
      {"C:\\..\\..\\x.xlsx", "C:\\x.xlsx"},
      {"C:x\\..\\..\\y.xlsx", "C:..\\y.xlsx"},
      {"..\\a\\..\\..\\b.xlsx", "..\\..\\b.xlsx"},
      {"\\\\server\\share\\..\\f.xlsx", "\\\\server\\share\\f.xlsx"},
      {"//server/share/d/./f.xlsx", "\\\\server\\share\\d\\f.xlsx"},
      {"/work/out.xlsx", "\\work\\out.xlsx"},
      {"dir/sub/", "dir\\sub"},
      {"a\\..", "."},
      {"", "."},
      {"C:", "C:."},
      {"C:\\", "C:\\"},
      {"a\\..\\c:x", ".\\c:x"},
  };
  for (const auto& [path, cleaned] : cases) EXPECT_EQ(clean_windows_path(path), cleaned) << path;
}

TEST(OutputPath, CleansPosixPaths) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"out.xlsx", "out.xlsx"},
      {"/tmp//x/./y/../out.xlsx", "/tmp/x/out.xlsx"},
      {"/../a", "/a"},
      {"../../a/b/..", "../../a"},
      {"a/b\\c/", "a/b\\c"},
      {"", "."},
      {"./", "."},
      {"//", "/"},
  };
  for (const auto& [path, cleaned] : cases) EXPECT_EQ(clean_posix_path(path), cleaned) << path;
}

}  // namespace
}  // namespace korvane::xlsx

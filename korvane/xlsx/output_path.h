// The rules for the path a workbook is saved under: the checks made before
// anything is created there, and the cleaned form handed to the file services.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane::xlsx {

// The longest output path accepted, in bytes of UTF-8.
inline constexpr size_t kMaxOutputPathBytes = 207;

struct OutputPathCheck {
  std::optional<std::string> error;    // set when the path is refused
  std::string workbook_content_type;   // for "/xl/workbook.xml", when accepted
};

// Refuses, in this order, a path longer than kMaxOutputPathBytes and one whose
// extension (from the last '.' after the last '/' or '\', case ignored) is not
// that of a workbook; an accepted path gives the workbook part's content type.
OutputPathCheck check_output_path(std::string_view path);

// Lexical cleaning: separators merged, "." dropped, ".." resolved against the
// element before it (and dropped at the root); an empty result becomes ".".
// The Windows form takes '/' and '\' as separators, writes '\' and keeps a
// volume name (C:, \\server\share) in front; the POSIX form knows only '/'.
std::string clean_windows_path(std::string_view path);
std::string clean_posix_path(std::string_view path);

// The cleaned form for the platform this program is built for.
std::string clean_path(std::string_view path);

}  // namespace korvane::xlsx

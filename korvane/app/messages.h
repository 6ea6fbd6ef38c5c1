// The template filler's own messages, on standard output. Lines end with LF
// alone; the overwrite and save messages have no line end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::app::messages {

inline constexpr std::string_view kOpenTemplateError = "Open template error.\n";
inline constexpr std::string_view kDescription =
    "Fill QELD text file data and save to a new QELD template file\n";
inline constexpr std::string_view kOpenInputError = "Open input file error.\n";

inline std::string usage(std::string_view program_name) {
  return "Usage: " + std::string(program_name) + " -i <input> [-o output] [-y]\n";
}

inline std::string already_exists(std::string_view output_name) {
  return std::string(output_name) + " already exists. -y to overwrite.";
}

inline std::string rows_processed(int64_t rows) {
  return std::to_string(rows) + " rows processed.\n";
}

inline std::string save_error(std::string_view error_text) {
  return "Save error. err:" + std::string(error_text);
}

}  // namespace korvane::app::messages

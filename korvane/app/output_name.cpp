#include "korvane/app/output_name.h"

namespace korvane::app {

std::string derived_output_name(std::string_view input_name) {
  size_t cut = input_name.find_last_of("./\\");
  if (cut != std::string_view::npos && input_name[cut] == '.') input_name = input_name.substr(0, cut);
  return std::string(input_name) + ".xlsx";
}

}  // namespace korvane::app

#include "korvane/xlsx/compound_file.h"

namespace korvane::xlsx {

bool holds_compound_file_signature(std::string_view bytes) {
  return bytes.find(kCompoundFileSignature) != std::string_view::npos;
}

}  // namespace korvane::xlsx

#include "mervid/launcher/read_text_lines.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "mervid/platform/file.h"

namespace mervid::launcher {
namespace {

constexpr size_t kReadSize = 1024;

}  // namespace

LineList READTEXT2ARRARY(const std::string& file_name) {
  LineList lines;
  platform::OpenResult opened = platform::File::open_for_reading(file_name);
  if (!opened) return lines;
  char buffer[kReadSize];
  std::uint64_t position = 0;  // where the latest read began
  for (;;) {
    const platform::Transfer got = opened.file.read(buffer, kReadSize);
    const size_t IN_LEN = got.error == platform::kNoError ? got.bytes : 0;
    if (IN_LEN == 0) break;
    const std::string_view bytes(buffer, IN_LEN);
    const size_t cr_lf = bytes.find("\r\n");
    const size_t form_feed = bytes.find('\f');
    const size_t line_end = std::min(cr_lf, form_feed);
    if (line_end == std::string_view::npos) {
      lines.emplace_back(bytes);  // the next read goes on right after these bytes
      position += IN_LEN;
      continue;
    }
    lines.emplace_back(bytes.substr(0, line_end));
    position += line_end + (line_end == cr_lf ? 2 : 1);
    if (opened.file.seek(position) != platform::kNoError) break;
  }
  return lines;
}

}  // namespace mervid::launcher

#include "korvane/records/fatal_log.h"

#include <cstdio>

#include "korvane/platform/process.h"
#include "korvane/platform/streams.h"

namespace korvane::records {

std::string fatal_line(const platform::LocalTime& when, std::string_view text) {
  char stamp[64];
  int n = std::snprintf(stamp, sizeof stamp, "%04d/%02d/%02d %02d:%02d:%02d ", when.year,
                        when.month, when.day, when.hour, when.minute, when.second);
  std::string line(stamp, n > 0 ? static_cast<size_t>(n) : 0);
  line.append(text);
  line.push_back('\n');
  return line;
}

void fatal(std::string_view text) {
  platform::write_stderr(fatal_line(platform::local_now(), text));
  platform::exit_process(1);
}

}  // namespace korvane::records

#include "mervid/launcher/replacement_check.h"

#include <string_view>

#include "mervid/launcher/text_equality.h"

namespace mervid::launcher {

bool check_file_is_set(const std::string& CCHECKFILE) {
  std::string_view name = CCHECKFILE;
  const size_t first = name.find_first_not_of(" \t\r\n");
  name.remove_prefix(first == std::string_view::npos ? name.size() : first);
  while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
  return !texts_equal(name, "");
}

bool attempt_failed(const AttemptResult& attempt) {
  if (texts_equal(attempt.CSTAMPBEFORE, attempt.CSTAMPAFTER)) return true;
  if (!attempt.program_file_found) return true;
  return attempt.LCHECK && attempt.ACHECK.empty();
}

}  // namespace mervid::launcher

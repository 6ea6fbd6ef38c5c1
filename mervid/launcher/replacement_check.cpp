#include "mervid/launcher/replacement_check.h"

#include "mervid/launcher/text_equality.h"

namespace mervid::launcher {

bool check_file_is_set(const std::string& CCHECKFILE) {
  return CCHECKFILE.find_first_not_of(" \t\r\n") != std::string::npos;
}

bool attempt_failed(const AttemptResult& attempt) {
  if (texts_equal(attempt.CSTAMPBEFORE, attempt.CSTAMPAFTER)) return true;
  if (!attempt.program_file_found) return true;
  return attempt.LCHECK && attempt.ACHECK.empty();
}

}  // namespace mervid::launcher

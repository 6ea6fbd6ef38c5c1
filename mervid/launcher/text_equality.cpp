#include "mervid/launcher/text_equality.h"

namespace mervid::launcher {

bool texts_equal(std::string_view a, std::string_view b) {
  std::string_view& longer = a.size() > b.size() ? a : b;
  const size_t shorter_size = a.size() > b.size() ? b.size() : a.size();
  while (longer.size() > shorter_size && longer.back() == ' ') longer.remove_suffix(1);
  return a == b;
}

}  // namespace mervid::launcher

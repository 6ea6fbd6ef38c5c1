#include "korvane/platform/command_line.h"

namespace korvane::platform {

std::vector<std::string> command_words(int argc, char** argv) {
  std::vector<std::string> words;
  for (int i = 0; i < argc && argv[i] != nullptr; ++i) words.emplace_back(argv[i]);
  return words;
}

}  // namespace korvane::platform

#include "korvane/cli/command_words.h"

namespace korvane::cli {
namespace {

bool is_separator(char c) { return c == ' ' || c == '\t'; }

// Reads one word from the front of `rest`, which starts at a character that
// is not a separator, and leaves `rest` just after it.
std::string take_word(std::string_view& rest) {
  std::string word;
  bool quoting = false;
  size_t i = 0;
  while (i < rest.size()) {
    char c = rest[i];
    if (!quoting && is_separator(c)) break;
    if (c == '\\') {
      size_t run = 0;
      while (i < rest.size() && rest[i] == '\\') ++run, ++i;
      if (i < rest.size() && rest[i] == '"') {
        word.append(run / 2, '\\');
        if (run % 2 == 1) {
          word += '"';
          ++i;
        }
      } else {
        word.append(run, '\\');
      }
      continue;
    }
    if (c == '"') {
      if (quoting && i + 1 < rest.size() && rest[i + 1] == '"') {
        word += '"';
        quoting = false;
        i += 2;
      } else {
        quoting = !quoting;
        ++i;
      }
      continue;
    }
    word += c;
    ++i;
  }
  rest.remove_prefix(i);
  return word;
}

}  // namespace

std::vector<std::string> split_command_words(std::string_view command_line) {
  std::vector<std::string> words;
  std::string_view rest = command_line;
  for (;;) {
    while (!rest.empty() && is_separator(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return words;
    words.push_back(take_word(rest));
  }
}

}  // namespace korvane::cli

// The program's set of command-line options: text options and switches
// bound to variables, the parsing of the words after the program name, the
// list of options, the help request and the option errors.
#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>

namespace korvane::cli {

// How parsing ended when it did not simply run out of options.
struct ParseOutcome {
  enum class Kind { Done, HelpRequested, Error };
  Kind kind = Kind::Done;
  std::string error_line;  // Error only: the error's line, without line end
};

class OptionSet {
 public:
  explicit OptionSet(std::string program_name);

  // Both definitions set the variable to its default at once. The variable
  // must outlive the option set.
  void define_text(std::string name, std::string default_text, std::string help,
                   std::string& variable);
  void define_switch(std::string name, std::string help, bool& variable);

  // Reads the words after the program name, storing each option's value in
  // its variable as it goes (the last occurrence wins). Stops at the first
  // word that is not an option, after "--", at a help request or at the
  // first option error.
  ParseOutcome try_parse(std::span<const std::string> words);

  // As try_parse, but a help request or an option error is answered here:
  // the texts go to standard error and the process ends with status 0 or 2.
  void parse(std::span<const std::string> words);

  // "Usage of <program>:" with its line end.
  std::string heading() const;
  // The entries of all options, sorted by name, each line ended by LF.
  std::string list() const;
  void print_list() const;

 private:
  enum class Kind { Text, Switch };
  struct Option {
    Kind kind;
    std::string help;
    std::string default_text;
    std::string* text = nullptr;
    bool* flag = nullptr;
  };

  ParseOutcome take_option(std::span<const std::string>& words);
  static std::string entry(const std::string& name, const Option& option);

  std::string program_name_;
  std::map<std::string, Option> options_;  // sorted by name, as listed
};

}  // namespace korvane::cli

#include "korvane/cli/option_set.h"

#include <optional>
#include <utility>

#include "korvane/cli/quoted_text.h"
#include "korvane/platform/process.h"
#include "korvane/platform/streams.h"

namespace korvane::cli {
namespace {

constexpr int kStatusHelp = 0;
constexpr int kStatusOptionError = 2;

ParseOutcome error(std::string line) { return {ParseOutcome::Kind::Error, std::move(line)}; }

// The accepted spellings of a switch value; nothing for any other text.
std::optional<bool> parse_switch_value(std::string_view value) {
  for (std::string_view yes : {"1", "t", "T", "true", "TRUE", "True"}) {
    if (value == yes) return true;
  }
  for (std::string_view no : {"0", "f", "F", "false", "FALSE", "False"}) {
    if (value == no) return false;
  }
  return std::nullopt;
}

// Whether a word ends the options without being taken: a word that does not
// begin with a dash, a dash alone, or the empty word.
bool ends_options(const std::string& word) { return word.size() < 2 || word[0] != '-'; }

}  // namespace

OptionSet::OptionSet(std::string program_name) : program_name_(std::move(program_name)) {}

void OptionSet::define_text(std::string name, std::string default_text, std::string help,
                            std::string& variable) {
  variable = default_text;
  options_[std::move(name)] = Option{Kind::Text, std::move(help), std::move(default_text),
                                     &variable, nullptr};
}

void OptionSet::define_switch(std::string name, std::string help, bool& variable) {
  variable = false;
  options_[std::move(name)] = Option{Kind::Switch, std::move(help), "false", nullptr, &variable};
}

ParseOutcome OptionSet::try_parse(std::span<const std::string> words) {
  while (!words.empty()) {
    const std::string& word = words.front();
    if (ends_options(word)) break;
    if (word == "--") break;
    ParseOutcome outcome = take_option(words);
    if (outcome.kind != ParseOutcome::Kind::Done) return outcome;
  }
  return {};
}

// Takes the option word at the front of `words` (and its value word, where
// it takes one) and stores its value.
ParseOutcome OptionSet::take_option(std::span<const std::string>& words) {
  const std::string& word = words.front();
  std::string_view part = word;
  part.remove_prefix(part[1] == '-' ? 2 : 1);
  if (part.empty() || part[0] == '-' || part[0] == '=') return error("bad flag syntax: " + word);
  words = words.subspan(1);

  std::string_view name = part;
  std::optional<std::string_view> value;
  if (size_t equals = part.find('='); equals != std::string_view::npos) {
    name = part.substr(0, equals);
    value = part.substr(equals + 1);
  }

  auto found = options_.find(std::string(name));
  if (found == options_.end()) {
    if (name == "h" || name == "help") return {ParseOutcome::Kind::HelpRequested, {}};
    return error("flag provided but not defined: -" + std::string(name));
  }
  Option& option = found->second;

  if (option.kind == Kind::Switch) {
    if (!value) {
      *option.flag = true;
      return {};
    }
    std::optional<bool> flag = parse_switch_value(*value);
    if (!flag) {
      return error("invalid boolean value " + quote_text(*value) + " for -" + std::string(name) +
                   ": parse error");
    }
    *option.flag = *flag;
    return {};
  }

  if (value) {
    *option.text = std::string(*value);
    return {};
  }
  if (words.empty()) return error("flag needs an argument: -" + std::string(name));
  *option.text = words.front();
  words = words.subspan(1);
  return {};
}

void OptionSet::parse(std::span<const std::string> words) {
  ParseOutcome outcome = try_parse(words);
  switch (outcome.kind) {
    case ParseOutcome::Kind::Done:
      return;
    case ParseOutcome::Kind::HelpRequested:
      platform::write_stderr(heading() + list());
      platform::exit_process(kStatusHelp);
    case ParseOutcome::Kind::Error:
      platform::write_stderr(outcome.error_line + "\n" + heading() + list());
      platform::exit_process(kStatusOptionError);
  }
}

std::string OptionSet::heading() const { return "Usage of " + program_name_ + ":\n"; }

std::string OptionSet::entry(const std::string& name, const Option& option) {
  std::string text = "  -" + name;
  if (option.kind == Kind::Text) text += " string";
  // A short entry keeps its help text on the same line.
  text += text.size() <= 4 ? "\t" : "\n    \t";
  text += option.help;
  std::string_view empty_default = option.kind == Kind::Text ? "" : "false";
  if (option.default_text != empty_default) {
    text += " (default " + quote_text(option.default_text) + ")";
  }
  return text + "\n";
}

std::string OptionSet::list() const {
  std::string text;
  for (const auto& [name, option] : options_) text += entry(name, option);
  return text;
}

void OptionSet::print_list() const { platform::write_stderr(list()); }

}  // namespace korvane::cli

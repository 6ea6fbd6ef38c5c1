// The command line as the program reads it: split into words, parsed by the
// program's options, with every text the option set would print; and any
// text quoted as a message shows it.
#include <span>
#include <vector>

#include "fuzz_support.h"
#include "korvane/app/run.h"
#include "korvane/cli/command_words.h"
#include "korvane/cli/option_set.h"
#include "korvane/cli/quoted_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvane;
  const std::string_view line = fuzz::bytes_of(data, size);
  const std::vector<std::string> words = cli::split_command_words(line);
  app::Settings settings;
  cli::OptionSet options(words.empty() ? std::string() : words.front());
  app::define_options(options, settings);
  std::span<const std::string> arguments(words);
  if (!arguments.empty()) arguments = arguments.subspan(1);
  const cli::ParseOutcome outcome = options.try_parse(arguments);
  if (outcome.kind == cli::ParseOutcome::Kind::Error) {
    fuzz::check(!outcome.error_line.empty(), "an option error without its line");
  }
  fuzz::check(!options.list().empty() && !options.heading().empty(), "no list of options");
  const std::string quoted = cli::quote_text(line);
  fuzz::check(quoted.size() >= 2 && quoted.front() == '"' && quoted.back() == '"', "a quoted text without its quotes");
  return 0;
}

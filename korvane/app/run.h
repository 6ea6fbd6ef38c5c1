// The template filler's run: options, template, output name and overwrite
// guard, the record loop into the sheet, the count, the save and the closes.
// Its collaborators come through the narrow interfaces below, so that the
// program wires in the real file system and workbook and tests script them.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/cli/option_set.h"

namespace korvane::app {

// The workbook being filled, from the template's open to its close.
class Workbook {
 public:
  virtual ~Workbook() = default;
  // Sets the cell at zero-based column `col` and row `row` (from 1) of
  // `sheet` to `text`; nothing on success, else the error.
  virtual std::optional<std::string> set_cell_text(std::string_view sheet, int32_t col,
                                                   int32_t row, std::string_view text) = 0;
  // A text that a set_cell_text() a few calls later will write, so that the
  // workbook can get ready for it; it changes nothing that is written.
  virtual void expect_text(std::string_view text) {}
  // Nothing on success, else the error's text.
  virtual std::optional<std::string> save(const std::string& path) = 0;
  virtual void close() = 0;
};

enum class NextRecord { Record, EndOfInput, Error };

// The records of the opened input file; closing it closes the file.
class InputRecords {
 public:
  virtual ~InputRecords() = default;
  virtual NextRecord next(std::vector<std::string>& fields, std::string& error_text) = 0;
  virtual void close() = 0;
};

class RunServices {
 public:
  virtual ~RunServices() = default;
  virtual std::unique_ptr<Workbook> open_workbook(const std::string& path) = 0;  // null: failed
  virtual std::unique_ptr<InputRecords> open_input(const std::string& path) = 0;  // null: failed
  // The overwrite guard's question: is the name taken?
  virtual bool name_present(const std::string& path) = 0;
  virtual void write_stdout(std::string_view text) = 0;
  virtual void write_stderr(std::string_view text) = 0;
  // Writes the fatal line and ends the process with status 1. A test
  // double may return; the run then stops at once as the process would.
  virtual void fatal(std::string_view error_text) = 0;
};

inline constexpr std::string_view kSheetName = "QELD";
inline constexpr int kStatusFatal = 1;

struct Settings {
  std::string template_file;
  std::string txt_file;
  std::string out_file;
  bool overwrite = false;
};

// Defines the four options, bound to `settings`, with their defaults.
void define_options(cli::OptionSet& options, Settings& settings);

// Everything after the options were parsed; `options` gives the list of
// options for the path without an input name. Returns the exit status.
int fill_template(Settings settings, std::string_view program_name,
                  const cli::OptionSet& options, RunServices& services);

// The whole run over the command words (the first being the program name).
// An option error or a help request ends the process while parsing.
int run(const std::vector<std::string>& words, RunServices& services);

}  // namespace korvane::app

#include "korvane/app/run.h"

#include <limits>
#include <span>
#include <utility>

#include "korvane/app/messages.h"
#include "korvane/app/output_name.h"

namespace korvane::app {
namespace {

constexpr int kStatusDone = 0;
constexpr int64_t kLargestIndex = std::numeric_limits<int32_t>::max();
// How many fields ahead of the one being written the workbook hears of.
constexpr size_t kFieldsAhead = 8;

// Writes the non-empty fields of record number `row` into the sheet. Errors
// of the workbook are passed over. Columns and rows beyond the 32-bit range
// lie far beyond any sheet, which would refuse them too, so they are dropped.
void fill_row(Workbook& workbook, int64_t row, const std::vector<std::string>& fields) {
  if (row > kLargestIndex) return;
  auto expect = [&](size_t col) {
    if (col < fields.size() && !fields[col].empty()) workbook.expect_text(fields[col]);
  };
  for (size_t col = 0; col < kFieldsAhead; ++col) expect(col);
  for (size_t col = 0; col < fields.size() && static_cast<int64_t>(col) <= kLargestIndex; ++col) {
    expect(col + kFieldsAhead);
    if (fields[col].empty()) continue;
    (void)workbook.set_cell_text(kSheetName, static_cast<int32_t>(col), static_cast<int32_t>(row),
                                 fields[col]);
  }
}

// Reads every record, the first being the header, and fills row n of the
// sheet from record n. Gives the number of records read, or nothing after
// a read error, which the fatal line has reported.
std::optional<int64_t> fill_rows(InputRecords& input, Workbook& workbook, RunServices& services) {
  int64_t row = 0;
  std::vector<std::string> fields;
  std::string error_text;
  for (;;) {
    switch (input.next(fields, error_text)) {
      case NextRecord::EndOfInput:
        return row;
      case NextRecord::Error:
        services.fatal(error_text);
        return std::nullopt;
      case NextRecord::Record:
        ++row;
        if (row > 1) fill_row(workbook, row, fields);
        break;
    }
  }
}

}  // namespace

void define_options(cli::OptionSet& options, Settings& settings) {
  options.define_text("i", "", "QELD text file to read from", settings.txt_file);
  options.define_text("o", "", "New QELD template file XLSX to be written to", settings.out_file);
  options.define_text("t", "QELD_template_to_txt.xlsx", "QELD template file to be read from",
                      settings.template_file);
  options.define_switch("y", "Overwrite output file", settings.overwrite);
}

int fill_template(Settings settings, std::string_view program_name,
                  const cli::OptionSet& options, RunServices& services) {
  std::unique_ptr<Workbook> workbook = services.open_workbook(settings.template_file);
  if (!workbook) {
    services.write_stdout(messages::kOpenTemplateError);
    return kStatusDone;
  }

  if (settings.txt_file.empty()) {
    services.write_stdout(std::string(messages::kDescription) + messages::usage(program_name));
    services.write_stderr(options.list());
    workbook->close();
    return kStatusDone;
  }

  if (settings.out_file.empty()) settings.out_file = derived_output_name(settings.txt_file);
  if (!settings.overwrite && services.name_present(settings.out_file)) {
    services.write_stdout(messages::already_exists(settings.out_file));
    workbook->close();
    return kStatusDone;
  }

  std::unique_ptr<InputRecords> input = services.open_input(settings.txt_file);
  if (!input) {
    services.write_stdout(messages::kOpenInputError);
    workbook->close();
    return kStatusDone;
  }

  std::optional<int64_t> rows = fill_rows(*input, *workbook, services);
  if (!rows) return kStatusFatal;  // only where the fatal line returned (tests)

  services.write_stdout(messages::rows_processed(*rows));
  if (std::optional<std::string> error = workbook->save(settings.out_file)) {
    services.write_stdout(messages::save_error(*error));
  }
  input->close();
  workbook->close();
  return kStatusDone;
}

int run(const std::vector<std::string>& words, RunServices& services) {
  // A command line with no word at all leaves the program without a name.
  std::string program_name = words.empty() ? std::string() : words.front();
  Settings settings;
  cli::OptionSet options(program_name);
  define_options(options, settings);
  std::span<const std::string> arguments(words);
  if (!arguments.empty()) arguments = arguments.subspan(1);
  options.parse(arguments);
  return fill_template(std::move(settings), program_name, options, services);
}

}  // namespace korvane::app

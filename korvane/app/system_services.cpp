#include "korvane/app/system_services.h"

#include <new>

#include "korvane/platform/input_file.h"
#include "korvane/platform/path_probe.h"
#include "korvane/platform/streams.h"
#include "korvane/records/fatal_log.h"
#include "korvane/records/record_reader.h"
#include "korvane/xlsx/cell_position.h"
#include "korvane/xlsx/column_letters.h"
#include "korvane/xlsx/document.h"
#include "korvane/xlsx/xml_text.h"

namespace korvane::app {
namespace {

class DocumentWorkbook : public Workbook {
 public:
  explicit DocumentWorkbook(std::unique_ptr<xlsx::Document> document)
      : document_(std::move(document)) {}

  std::optional<std::string> set_cell_text(std::string_view sheet, int32_t col, int32_t row,
                                           std::string_view text) override {
    return document_->set_cell_text(sheet, xlsx::cell_reference(col, row), text);
  }
  void expect_text(std::string_view text) override { document_->expect_text(text); }
  std::optional<std::string> save(const std::string& path) override {
    return document_->save(path);
  }
  void close() override { document_->close(); }

 private:
  std::unique_ptr<xlsx::Document> document_;
};

// A record keeps no more than the sheet can take: fields beyond its last
// column and text beyond what a cell holds would be dropped by the workbook
// anyway.
constexpr records::RecordLimits kSheetLimits{xlsx::kMaxColumn, xlsx::kMaxCellTextBytes};

class FileRecords : public InputRecords {
 public:
  explicit FileRecords(std::unique_ptr<platform::InputFile> file)
      : file_(std::move(file)), reader_(*file_, kSheetLimits) {}

  NextRecord next(std::vector<std::string>& fields, std::string& error_text) override {
    if (!file_) return NextRecord::EndOfInput;  // closed
    if (!failure_.empty()) {
      error_text = failure_;
      return NextRecord::Error;
    }
    try {
      switch (reader_.next(fields, error_text)) {
        case records::ReadOutcome::Record: return NextRecord::Record;
        case records::ReadOutcome::EndOfInput: return NextRecord::EndOfInput;
        case records::ReadOutcome::Error: break;
      }
    } catch (const std::bad_alloc&) {
      // A record that memory cannot hold ends the run as a read failure.
      fields.clear();
      failure_ = error_text = file_->out_of_memory_error();
    }
    return NextRecord::Error;
  }
  void close() override { file_.reset(); }

 private:
  std::unique_ptr<platform::InputFile> file_;
  records::RecordReader reader_;
  std::string failure_;  // once memory ran out, every later read gives it again
};

}  // namespace

std::unique_ptr<Workbook> SystemServices::open_workbook(const std::string& path) {
  std::unique_ptr<xlsx::Document> document = xlsx::Document::open(path);
  if (!document) return nullptr;
  return std::make_unique<DocumentWorkbook>(std::move(document));
}

std::unique_ptr<InputRecords> SystemServices::open_input(const std::string& path) {
  std::unique_ptr<platform::InputFile> file = platform::InputFile::open(path);
  if (!file) return nullptr;
  return std::make_unique<FileRecords>(std::move(file));
}

bool SystemServices::name_present(const std::string& path) {
  return platform::probe_path(path) == platform::PathPresence::Present;
}

void SystemServices::write_stdout(std::string_view text) { platform::write_stdout(text); }
void SystemServices::write_stderr(std::string_view text) { platform::write_stderr(text); }
void SystemServices::fatal(std::string_view error_text) { records::fatal(error_text); }

}  // namespace korvane::app

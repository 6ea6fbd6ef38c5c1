// The workbook as the template filler sees it: open a template, set cells'
// values as text by sheet name and reference, save under a name, close.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "korvane/xlsx/package.h"
#include "korvane/xlsx/part_stream.h"

namespace korvane::xlsx {

class Document {
 public:
  // nullptr when the template cannot be opened or is no usable workbook (the
  // caller prints its own message). The file is read whole and closed before
  // this returns.
  static std::unique_ptr<Document> open(const std::string& path);
  // The same for a template's bytes, and for its parts; error says why not
  // (a template that memory cannot hold among the reasons).
  static std::unique_ptr<Document> open_bytes(std::string bytes, std::string& error);
  static std::unique_ptr<Document> open_parts(std::vector<Part> parts, std::string& error);

  // nullopt on success; else a short description of why nothing was written
  // (memory that runs out fails the write too, and leaves the workbook whole).
  std::optional<std::string> set_cell_text(std::string_view sheet, std::string_view reference,
                                           std::string_view text);

  // Makes ready for a write of text a few writes later: the shared-string
  // table's index brings the place where it looks for the text towards the
  // processor's cache, so that the write does not wait on memory. Nothing
  // that is written changes.
  void expect_text(std::string_view text);

  // nullopt on success; else the failure's text, printed after "Save error. err:".
  std::optional<std::string> save(const std::string& path);

  // Writes every part of the package to sink, those that the writes changed
  // from memory, the others as they were; the workbook part takes
  // workbook_content_type. False when the sink refused.
  bool write_package(PartSink& sink, std::string_view workbook_content_type);

  // Releases what the workbook holds; safe to call twice.
  void close();

  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  struct State;  // what an open document holds (document_state.h)

 private:
  Document();
  static std::unique_ptr<Document> open_package(std::string bytes, std::string& error);
  static std::unique_ptr<Document> read_parts(std::vector<Part> parts, std::string& error);
  std::optional<std::string> write_cell(std::string_view sheet, std::string_view reference,
                                        std::string_view text);
  std::optional<std::string> save_as(const std::string& path);

  std::unique_ptr<State> state_;
};

}  // namespace korvane::xlsx

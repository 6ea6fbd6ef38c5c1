// The record reader over the input text: tab-separated records with quoted
// fields, read one record a call from UTF-16 little-endian bytes.
//
// The bytes are read once, in pieces, from the start to the end; only the
// current record and the text read ahead of it are held.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "korvane/records/byte_source.h"
#include "korvane/records/line_reader.h"

namespace korvane::records {

enum class ReadOutcome { Record, EndOfInput, Error };

class RecordReader {
 public:
  explicit RecordReader(ByteSource& source);  // reads nothing yet

  // Record: `fields` holds the record's fields (UTF-8). Error: `error_text`
  // holds the text. Once the end of input or an error is met, every later
  // call gives it again without reading.
  ReadOutcome next(std::vector<std::string>& fields, std::string& error_text);

 private:
  ReadOutcome finish(ReadOutcome outcome, std::string error_text = {});

  LineReader lines_;
  std::optional<ReadOutcome> final_outcome_;
  std::string final_error_;
};

}  // namespace korvane::records

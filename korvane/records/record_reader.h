// The record reader over the input text: tab-separated records with quoted
// fields, read one record a call from UTF-16 little-endian bytes.
//
// The bytes are read once, in pieces, from the start to the end; only the
// current record (as much of it as the limits keep) and a piece of text read
// ahead of it are held, however long its lines are.
#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "korvane/records/byte_source.h"
#include "korvane/records/line_reader.h"

namespace korvane::records {

enum class ReadOutcome { Record, EndOfInput, Error };

// How much of a record is kept. Every field is read and checked, but a record
// keeps only its first max_fields fields, and a field only the longest start
// of whole characters that fits in max_field_bytes bytes.
struct RecordLimits {
  size_t max_fields = std::numeric_limits<size_t>::max();
  size_t max_field_bytes = std::numeric_limits<size_t>::max();
};

class RecordReader {
 public:
  explicit RecordReader(ByteSource& source, RecordLimits limits = {});  // reads nothing yet

  // Record: `fields` holds the record's fields (UTF-8). Error: `error_text`
  // holds the text. Once the end of input or an error is met, every later
  // call gives it again without reading.
  ReadOutcome next(std::vector<std::string>& fields, std::string& error_text);

 private:
  ReadOutcome finish(ReadOutcome outcome, std::string error_text = {});

  LineReader lines_;
  RecordLimits limits_;
  std::optional<ReadOutcome> final_outcome_;
  std::string final_error_;
};

}  // namespace korvane::records

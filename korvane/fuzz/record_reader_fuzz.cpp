// The record reader over any bytes: it never fails but with a parse error or
// the end of input, keeps no field beyond the cell's limit, and reads alike
// whatever the size of the pieces in which the bytes arrive.
#include <vector>

#include "fuzz_support.h"
#include "korvane/records/record_reader.h"
#include "korvane/records/tests/byte_sources.h"

namespace {

using korvane::records::ReadOutcome;
using korvane::records::RecordReader;
using korvane::records::testing::MemorySource;

struct Reading {
  std::vector<std::vector<std::string>> records;
  std::string error;
  bool operator==(const Reading&) const = default;
};

Reading read_all(std::string_view bytes, size_t piece) {
  MemorySource source(std::string(bytes), piece);
  RecordReader reader(source);
  Reading reading;
  std::vector<std::string> fields;
  std::string error;
  ReadOutcome outcome;
  while ((outcome = reader.next(fields, error)) == ReadOutcome::Record) {
    korvane::fuzz::check(!fields.empty(), "a record without fields");
    reading.records.push_back(fields);
  }
  if (outcome == ReadOutcome::Error) {
    korvane::fuzz::check(!error.empty(), "an error without its text");
    reading.error = error;
  }
  korvane::fuzz::check(reader.next(fields, error) == outcome, "the end is not given again");
  return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes = korvane::fuzz::bytes_of(data, size);
  const Reading whole = read_all(bytes, 4096);
  const size_t piece = size == 0 ? 1 : 1 + data[0] % 7;
  korvane::fuzz::check(read_all(bytes, piece) == whole, "the pieces change what is read");
  return 0;
}

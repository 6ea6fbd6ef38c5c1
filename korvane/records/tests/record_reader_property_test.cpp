// Properties over many generated inputs: records written with quoting read
// back as they were, and no input reads differently for the size of the
// pieces in which its bytes arrive.
#include <random>

#include <gtest/gtest.h>

#include "byte_sources.h"
#include "korvane/records/record_reader.h"

namespace korvane::records {
namespace {

using testing::MemorySource;
using Records = std::vector<std::vector<std::string>>;

struct Outcome {
  Records records;
  std::string error;
  bool operator==(const Outcome&) const = default;
};

Outcome read_all(const std::string& bytes, size_t piece) {
  MemorySource source(bytes, piece);
  RecordReader reader(source);
  Outcome outcome;
  std::vector<std::string> fields;
  std::string error;
  ReadOutcome result;
  while ((result = reader.next(fields, error)) == ReadOutcome::Record) {
    outcome.records.push_back(fields);
  }
  if (result == ReadOutcome::Error) outcome.error = error;
  return outcome;
}

// UTF-16 code units that matter to the reader, with ordinary ones among them.
const std::vector<uint16_t> kUnits = {'a', 'b', ' ', '"', '\t', '\n', '\r', 0,
                                      0xE9, 0x20AC, 0xFEFF, 0xD83D, 0xDE00, 0xDC00};

std::vector<uint16_t> random_units(std::mt19937& rng, size_t most) {
  std::vector<uint16_t> units(std::uniform_int_distribution<size_t>(0, most)(rng));
  for (auto& u : units) u = kUnits[std::uniform_int_distribution<size_t>(0, kUnits.size() - 1)(rng)];
  return units;
}

TEST(RecordReaderProperties, PieceSizeShowsInNoResult) {
  std::mt19937 rng(20261231);
  for (int round = 0; round < 400; ++round) {
    std::string bytes = testing::units_le(random_units(rng, 80));
    if (round % 3 == 0) bytes.push_back('Z');  // an odd byte at the end
    Outcome whole = read_all(bytes, 4096);
    for (size_t piece : {1, 2, 3, 5}) {
      ASSERT_EQ(read_all(bytes, piece), whole) << "round " << round << ", pieces of " << piece;
    }
  }
}

// Quotes a field where its text needs it; a lone empty field is quoted too,
// or its line would be blank.
std::string write_field(const std::string& field, bool alone) {
  bool quote = field.find_first_of("\"\t\n\r") != std::string::npos || (alone && field.empty());
  if (!quote) return field;
  std::string out = "\"";
  for (char c : field) {
    out += c;
    if (c == '"') out += '"';
  }
  return out + "\"";
}

std::string write_records(const Records& records, bool crlf) {
  std::string text;
  for (const auto& record : records) {
    for (size_t i = 0; i < record.size(); ++i) {
      if (i > 0) text += '\t';
      text += write_field(record[i], record.size() == 1);
    }
    text += crlf ? "\r\n" : "\n";
  }
  return text;
}

// Field texts from characters that matter, never a CR right before an LF
// (a line end inside quotes comes back as a single LF).
std::string random_field(std::mt19937& rng) {
  static const std::vector<std::string> kPieces = {
      "a", " ", "\"", "\t", "\n", "\r", "\xC3\xA9", "\xF0\x9F\x98\x80", std::string(1, '\0')};
  std::string field;
  size_t n = std::uniform_int_distribution<size_t>(0, 6)(rng);
  for (size_t i = 0; i < n; ++i) {
    const std::string& piece = kPieces[std::uniform_int_distribution<size_t>(0, kPieces.size() - 1)(rng)];
    if (piece == "\n" && !field.empty() && field.back() == '\r') continue;
    field += piece;
  }
  return field;
}

TEST(RecordReaderProperties, QuotedRecordsReadBackAsWritten) {
  std::mt19937 rng(7);
  for (int round = 0; round < 300; ++round) {
    Records records(std::uniform_int_distribution<size_t>(1, 5)(rng));
    for (auto& record : records) {
      record.resize(std::uniform_int_distribution<size_t>(1, 4)(rng));
      for (auto& field : record) field = random_field(rng);
    }
    std::string bytes = testing::utf16le(write_records(records, round % 2 == 0));
    Outcome expected{records, ""};
    for (size_t piece : {1, 7, 4096}) {
      ASSERT_EQ(read_all(bytes, piece), expected) << "round " << round << ", pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace korvane::records

// The second stage of the record reader: decoded text cut into physical
// lines, each numbered, with the CR of a CR LF line end dropped.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "korvane/records/utf16_decoder.h"

namespace korvane::records {

enum class LineEnd {
  Newline,      // the line ended with an LF (a CR LF counts as one)
  EndOfText,    // the last line of the text, with no line end
  ReadFailure,  // what was read of the line before the source failed
};

struct PhysicalLine {
  std::string_view text;  // without its line end; valid until the next call
  LineEnd end = LineEnd::Newline;
  uint64_t number = 0;  // from 1

  // The line's length in bytes, its LF counted where it has one.
  uint64_t length_with_end() const { return text.size() + (end == LineEnd::Newline ? 1 : 0); }
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : decoder_(source) {}

  // The next physical line, or false when the text is used up. After a read
  // failure every later call gives an empty ReadFailure line.
  bool next(PhysicalLine& line);

  // The source's error text, after a ReadFailure line.
  const std::string& failure() const { return decoder_.failure(); }

 private:
  PhysicalLine finish(LineEnd end);
  void release_oversized_buffer();

  Utf16Decoder decoder_;
  std::string_view unread_;  // the rest of the decoder's current piece
  std::string line_;
  uint64_t line_count_ = 0;
};

}  // namespace korvane::records

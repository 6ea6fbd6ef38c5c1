// The second stage of the record reader: decoded text cut into physical
// lines, each numbered, with the CR of a CR LF line end dropped. A line comes
// in pieces as the text arrives, so that a line of any length costs no more
// memory than a piece.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "korvane/records/utf16_decoder.h"

namespace korvane::records {

enum class LineEnd {
  Continues,    // more of the line follows in the next piece
  Newline,      // the line ended with an LF (a CR LF counts as one)
  EndOfText,    // the last line of the text, with no line end
  ReadFailure,  // what was read of the line before the source failed
};

// A piece of a physical line. Only a piece that ends its line may be empty.
struct LinePiece {
  std::string_view text;  // without the line end; valid until the next call
  LineEnd end = LineEnd::Newline;
  uint64_t number = 0;  // the physical line, from 1
  uint64_t offset = 0;  // bytes of the line before this piece

  bool ends_line() const { return end != LineEnd::Continues; }
  // A whole line that holds nothing but its line end, or nothing at all.
  bool is_blank() const {
    return offset == 0 && text.empty() && (end == LineEnd::Newline || end == LineEnd::EndOfText);
  }
  // Bytes of the line up to the end of this piece, its LF counted where it has one.
  uint64_t length_with_end() const { return offset + text.size() + (end == LineEnd::Newline ? 1 : 0); }
};

class LineReader {
 public:
  explicit LineReader(ByteSource& source) : decoder_(source) {}

  // The next piece of the current or the next physical line, or false when
  // the text is used up. After a read failure every later call gives an
  // empty ReadFailure line.
  bool next(LinePiece& piece);

  // The source's error text, after a ReadFailure line.
  const std::string& failure() const { return decoder_.failure(); }

 private:
  LinePiece part_of_line(std::string_view text);
  LinePiece end_of_line(std::string_view text, LineEnd end);

  Utf16Decoder decoder_;
  std::string_view unread_;  // the rest of the decoder's current piece
  // A CR that ended the last piece: dropped when an LF follows it, else text.
  bool held_cr_ = false;
  bool line_open_ = false;  // some of the current line has been read
  uint64_t line_count_ = 0;  // lines ended so far
  uint64_t offset_ = 0;      // bytes of the current line given so far
};

}  // namespace korvane::records

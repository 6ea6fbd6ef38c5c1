// The first stage of the record reader: bytes of UTF-16 little-endian text
// turned into UTF-8 text, piece by piece.
//
// No byte-order mark is looked for; every surrogate that is not part of a
// pair, and a byte left over at the end, becomes U+FFFD. Decoding never
// fails, and its result does not depend on how the bytes arrive.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvane/records/byte_source.h"

namespace korvane::records {

enum class PieceStatus { Text, End, Failure };

struct TextPiece {
  PieceStatus status = PieceStatus::End;
  std::string_view text;  // non-empty with Text; valid until the next call
};

class Utf16Decoder {
 public:
  static constexpr size_t kReadSize = 4096;  // the largest piece asked of the source
  static constexpr size_t kTextSize = 4096;  // the largest piece of text handed on

  explicit Utf16Decoder(ByteSource& source) : source_(source) {}

  // The next piece of text, the end of the text, or a failure of the source.
  // Once the end or a failure is met it is given again on every later call,
  // and the source is not read any more.
  TextPiece next();

  // The source's error text, after a Failure.
  const std::string& failure() const { return failure_; }

 private:
  enum class State { Reading, Ended, Failed };

  void fill_bytes();
  void decode_available();
  void decode_whole_units();
  void decode_unit(uint16_t unit);
  void flush_at_end();
  void emit(uint32_t code_point);

  ByteSource& source_;
  State state_ = State::Reading;
  std::array<char, kReadSize> bytes_{};
  size_t byte_count_ = 0;
  size_t byte_pos_ = 0;
  std::optional<std::string> pending_error_;  // met after the bytes that came with it
  std::optional<uint8_t> odd_byte_;           // first byte of a unit split between reads
  std::optional<uint16_t> lead_;              // lead surrogate waiting for its trail
  std::array<char, kTextSize> text_{};
  size_t text_size_ = 0;
  std::string failure_;
};

}  // namespace korvane::records

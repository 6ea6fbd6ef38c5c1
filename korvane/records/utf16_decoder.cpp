#include "korvane/records/utf16_decoder.h"

#include <algorithm>

#include "korvane/text/utf8.h"

namespace korvane::records {
namespace {

constexpr uint32_t kReplacement = text::kReplacementCharacter;
// The most one unit can add to the text: U+FFFD for a lead left alone and
// the unit's own character, three bytes each.
constexpr size_t kMostPerUnit = 6;

bool is_lead(uint16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool is_trail(uint16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

TextPiece Utf16Decoder::next() {
  text_size_ = 0;
  while (state_ == State::Reading) {
    decode_available();
    if (text_size_ > 0) return {PieceStatus::Text, {text_.data(), text_size_}};
    if (pending_error_) {
      failure_ = std::move(*pending_error_);
      pending_error_.reset();
      state_ = State::Failed;
      break;
    }
    fill_bytes();
    if (text_size_ > 0) return {PieceStatus::Text, {text_.data(), text_size_}};
  }
  return {state_ == State::Failed ? PieceStatus::Failure : PieceStatus::End, {}};
}

void Utf16Decoder::fill_bytes() {
  ReadChunk chunk = source_.read(bytes_.data(), bytes_.size());
  byte_count_ = std::min(chunk.count, bytes_.size());
  byte_pos_ = 0;
  if (chunk.error) {
    pending_error_ = std::move(chunk.error);
  } else if (byte_count_ == 0) {
    flush_at_end();
    state_ = State::Ended;
  }
}

void Utf16Decoder::decode_available() {
  while (byte_pos_ < byte_count_ && text_size_ + kMostPerUnit <= text_.size()) {
    decode_whole_units();
    if (byte_pos_ == byte_count_ || text_size_ + kMostPerUnit > text_.size()) break;
    auto byte = static_cast<uint8_t>(bytes_[byte_pos_++]);
    if (!odd_byte_) {
      odd_byte_ = byte;
      continue;
    }
    auto unit = static_cast<uint16_t>(*odd_byte_ | (byte << 8));
    odd_byte_.reset();
    decode_unit(unit);
  }
}

// The common case, at once: whole units outside the surrogate range, with
// no byte or lead surrogate left over from before. It stops at the first
// surrogate, which decode_unit() takes, as it does the rest.
void Utf16Decoder::decode_whole_units() {
  if (odd_byte_ || lead_) return;
  const auto* bytes = reinterpret_cast<const uint8_t*>(bytes_.data());
  char* text = text_.data();
  size_t pos = byte_pos_;
  size_t size = text_size_;
  while (pos + 2 <= byte_count_ && size + kMostPerUnit <= text_.size()) {
    const auto unit = static_cast<uint16_t>(bytes[pos] | bytes[pos + 1] << 8);
    if (unit < 0x80) {
      text[size++] = static_cast<char>(unit);
    } else if (unit < 0xD800 || unit > 0xDFFF) {
      size += text::encode_utf8(unit, text + size);
    } else {
      break;
    }
    pos += 2;
  }
  byte_pos_ = pos;
  text_size_ = size;
}

void Utf16Decoder::decode_unit(uint16_t unit) {
  if (lead_) {
    uint16_t lead = *lead_;
    lead_.reset();
    if (is_trail(unit)) {
      emit(0x10000 + ((lead - 0xD800u) << 10) + (unit - 0xDC00u));
      return;
    }
    emit(kReplacement);  // the lead stands alone; the unit is decoded by itself
  }
  if (is_lead(unit)) {
    lead_ = unit;
  } else if (is_trail(unit)) {
    emit(kReplacement);
  } else {
    emit(unit);
  }
}

void Utf16Decoder::flush_at_end() {
  if (lead_) emit(kReplacement);
  if (odd_byte_) emit(kReplacement);
  lead_.reset();
  odd_byte_.reset();
}

void Utf16Decoder::emit(uint32_t cp) {
  text_size_ += text::encode_utf8(cp, text_.data() + text_size_);
}

}  // namespace korvane::records

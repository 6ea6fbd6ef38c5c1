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

// Byte sources for the reader's tests: bytes held in memory, handed out in
// pieces of a chosen size, with an optional read failure after them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "korvane/records/byte_source.h"

namespace korvane::records::testing {

class MemorySource : public ByteSource {
 public:
  MemorySource(std::string bytes, size_t piece, std::optional<std::string> failure = std::nullopt)
      : bytes_(std::move(bytes)), piece_(piece), failure_(std::move(failure)) {}

  ReadChunk read(char* buffer, size_t capacity) override {
    ++reads;
    largest_capacity = std::max(largest_capacity, capacity);
    if (finished) ++reads_after_finish;
    size_t n = std::min({piece_, capacity, bytes_.size() - pos_});
    if (n == 0) {
      finished = true;
      if (failure_) return {0, failure_};
      return {};
    }
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    return {n, std::nullopt};
  }

  size_t reads = 0;
  size_t largest_capacity = 0;
  size_t reads_after_finish = 0;  // reads after the end or the failure was given
  bool finished = false;

 private:
  std::string bytes_;
  size_t piece_;
  std::optional<std::string> failure_;
  size_t pos_ = 0;
};

// UTF-16 little-endian bytes of raw code units.
inline std::string units_le(const std::vector<uint16_t>& units) {
  std::string out;
  for (uint16_t u : units) {
    out.push_back(static_cast<char>(u & 0xFF));
    out.push_back(static_cast<char>(u >> 8));
  }
  return out;
}

// UTF-16 little-endian bytes of a UTF-8 text (valid UTF-8 expected).
inline std::string utf16le(const std::string& utf8) {
  std::vector<uint16_t> units;
  for (size_t i = 0; i < utf8.size();) {
    auto b = static_cast<uint8_t>(utf8[i]);
    int extra = b < 0x80 ? 0 : b < 0xE0 ? 1 : b < 0xF0 ? 2 : 3;
    uint32_t cp = extra == 0 ? b : b & (0x3F >> extra);
    for (int k = 1; k <= extra; ++k) cp = (cp << 6) | (static_cast<uint8_t>(utf8[i + k]) & 0x3F);
    i += static_cast<size_t>(extra) + 1;
    if (cp >= 0x10000) {
      units.push_back(static_cast<uint16_t>(0xD800 + ((cp - 0x10000) >> 10)));
      units.push_back(static_cast<uint16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
    } else {
      units.push_back(static_cast<uint16_t>(cp));
    }
  }
  return units_le(units);
}

}  // namespace korvane::records::testing

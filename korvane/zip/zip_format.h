// Record layouts and limits of the ZIP container shared by the archive reader
// and writer: signatures, field markers and little-endian field access.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::zip::format {

// Values as get32 reads them; in the file the bytes run the other way, so this one is 50 4B 03 04.
inline constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
inline constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
inline constexpr uint32_t kEndSignature = 0x06054b50;
inline constexpr uint32_t kZip64EndSignature = 0x06064b50;
inline constexpr uint32_t kZip64LocatorSignature = 0x07064b50;
inline constexpr uint32_t kDataDescriptorSignature = 0x08074b50;

// Sizes of the fixed parts only. Names, extra fields and comments come on top, with their lengths
// given in the record.
inline constexpr size_t kLocalHeaderSize = 30;
inline constexpr size_t kCentralHeaderSize = 46;
inline constexpr size_t kEndSize = 22;
inline constexpr size_t kZip64EndSize = 56;
inline constexpr size_t kZip64LocatorSize = 20;
// The most a 16-bit length can declare, which bounds how far back the reader searches for the end
// record.
inline constexpr size_t kMaxCommentSize = 0xFFFF;

inline constexpr uint16_t kZip64ExtraTag = 0x0001;
inline constexpr uint16_t kMethodStored = 0;
inline constexpr uint16_t kMethodDeflated = 8;
inline constexpr uint16_t kFlagEncrypted = 0x0001;
inline constexpr uint16_t kFlagDataDescriptor = 0x0008;
inline constexpr uint16_t kFlagUtf8Name = 0x0800;

// A 32-bit field holding this value (16-bit: 0xFFFF) defers to the ZIP64 records.
inline constexpr uint32_t kSaturated32 = 0xFFFFFFFF;
inline constexpr uint16_t kSaturated16 = 0xFFFF;

// The casts to unsigned char keep bytes from 0x80 up from being sign-extended into the high half.
// None of the get functions checks the range: the caller must make sure that the whole field lies
// inside `b`.
inline uint16_t get16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}
inline uint32_t get32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(get16(b, at)) | static_cast<uint32_t>(get16(b, at + 2)) << 16;
}
inline uint64_t get64(std::string_view b, size_t at) {
  // Widened before the shift, since shifting a 32-bit value by 32 is undefined.
  return static_cast<uint64_t>(get32(b, at)) | static_cast<uint64_t>(get32(b, at + 4)) << 32;
}

// Appends the low byte first, so 0x4B50 becomes 50 4B. The wider versions build on this one, low
// half first, and mirror the get functions.
inline void put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}
inline void put32(std::string& out, uint32_t v) {
  put16(out, static_cast<uint16_t>(v & 0xFFFF));
  put16(out, static_cast<uint16_t>(v >> 16));
}
inline void put64(std::string& out, uint64_t v) {
  put32(out, static_cast<uint32_t>(v & 0xFFFFFFFF));
  put32(out, static_cast<uint32_t>(v >> 32));
}

}  // namespace korvane::zip::format

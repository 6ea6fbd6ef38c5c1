// Reading a ZIP archive held in memory into its parts: the container side of
// opening a workbook package.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::zip {

struct ZipPart {
  std::string name;  // as stored, with every backslash turned into a slash
  std::string data;  // uncompressed bytes
};

// The most uncompressed bytes an archive may declare for all its parts together.
inline constexpr uint64_t kMaxDeclaredUncompressedTotal = 16'777'216'000;

// Reads every entry of an archive held in memory, in the order of its central
// directory. Stored and deflated entries are taken, with or without data
// descriptors, in plain or ZIP64 archives; directory entries are skipped.
//
// Fails (nullopt, with a short description in `error`) when the bytes are not a
// ZIP archive, when the declared uncompressed sizes add up to more than
// kMaxDeclaredUncompressedTotal (checked before anything is inflated), when an
// entry cannot be opened for decompression (unsupported method, encryption,
// damaged or out-of-bounds headers), when two entries share bytes of the
// archive, when an entry's data is damaged (it does not decompress to exactly
// its declared size, or its CRC-32 is not the declared one), or when an entry
// cannot be held in memory. No part ever grows beyond its declared size.
std::optional<std::vector<ZipPart>> read_zip(std::string_view archive, std::string& error);

}  // namespace korvane::zip

// Recognising the compound-file format (the older binary workbooks and the
// container of encrypted workbooks) by its signature, and a reader of that
// container: header, sector allocation table and its extension, directory,
// mini stream. The reader works over bytes held in memory and is strict: a
// damaged container gives no value, never a read outside the bytes, an
// endless walk of a broken chain or an allocation beyond the file's size.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::encryption {

inline constexpr std::string_view kCompoundFileSignature{"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8};

// Whether the signature D0 CF 11 E0 A1 B1 1A E1 occurs anywhere in bytes.
bool holds_compound_file_signature(std::string_view bytes);

class CompoundFile {
 public:
  // Reads the header, the allocation tables and the directory. The bytes
  // must outlive the reader.
  static std::optional<CompoundFile> open(std::string_view bytes);
  static std::optional<CompoundFile> open(std::string&&) = delete;

  // The whole content of the stream found by its path of names from the
  // root storage (storages first, the stream's own name last); names are
  // compared without regard to ASCII case. No value when the stream is
  // missing or its sectors cannot be read.
  std::optional<std::string> read_stream(std::initializer_list<std::string_view> path) const;

 private:
  struct Entry {
    std::u16string name;
    std::uint8_t type = 0;
    std::uint32_t left = 0;
    std::uint32_t right = 0;
    std::uint32_t child = 0;
    std::uint32_t start_sector = 0;
    std::uint64_t size = 0;
  };

  CompoundFile() = default;

  bool load_header();
  bool load_fat();
  bool load_directory();
  bool load_mini_stream();

  std::optional<std::string> read_chain(std::uint32_t start, std::uint64_t size) const;
  std::optional<std::string> read_mini_chain(std::uint32_t start, std::uint64_t size) const;
  std::optional<std::uint32_t> find_child(std::uint32_t storage, std::string_view name) const;
  const char* sector_data(std::uint32_t sector) const;

  std::string_view bytes_;
  std::uint32_t sector_size_ = 0;
  std::uint32_t mini_sector_size_ = 0;
  std::uint32_t mini_stream_cutoff_ = 0;
  std::uint32_t sector_count_ = 0;
  std::uint16_t major_version_ = 0;
  std::uint32_t fat_sector_count_ = 0;
  std::uint32_t first_directory_sector_ = 0;
  std::uint32_t first_mini_fat_sector_ = 0;
  std::uint32_t mini_fat_sector_count_ = 0;
  std::uint32_t first_difat_sector_ = 0;
  std::uint32_t difat_sector_count_ = 0;
  std::vector<std::uint32_t> fat_;
  std::vector<std::uint32_t> mini_fat_;
  std::vector<Entry> entries_;
  std::string mini_stream_;
};

}  // namespace korvane::encryption

// The parts of an open package by name: the name rules (backslashes as
// slashes, the content-type list and the shared-string table recognised
// without regard to case), relationship-part names and target resolution.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace korvane::xlsx {

inline constexpr std::string_view kContentTypesPartName = "[Content_Types].xml";
inline constexpr std::string_view kSharedStringsPartName = "xl/sharedStrings.xml";

struct Part {
  std::string name;  // without a leading slash, as stored in the archive
  std::string data;
};

class Package {
 public:
  Package() = default;
  // Takes the archive's parts in archive order. Backslashes become slashes,
  // the two names above are given their own letter case, and of parts whose
  // names are equal without regard to case only the first is kept.
  explicit Package(std::vector<Part> parts);

  // Exact name first, then without regard to ASCII case (part names of a
  // package are case-insensitive). nullptr when absent or removed.
  const Part* find(std::string_view name) const;
  Part* find(std::string_view name);
  bool contains(std::string_view name) const { return find(name) != nullptr; }

  // Adds an empty part at the end, or returns the present one.
  Part& add(std::string_view name);
  void remove(std::string_view name);

  // Every part still present, in archive order.
  template <typename F>
  void for_each(F&& f) const {
    for (size_t i = 0; i < parts_.size(); ++i) {
      if (!removed_[i]) f(parts_[i]);
    }
  }

 private:
  std::optional<size_t> index_of(std::string_view name) const;

  std::vector<Part> parts_;
  std::vector<bool> removed_;
  std::unordered_map<std::string, size_t> by_folded_name_;
};

std::string fold_ascii(std::string_view text);
bool equal_ascii_ignoring_case(std::string_view a, std::string_view b);

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"; "" (the package) -> "_rels/.rels".
std::string relationships_part_name(std::string_view source_part);

// The part that a relationship of source_part with this target names:
// relative to the source's folder, or from the root when it starts with "/";
// "." and ".." resolved. nullopt when ".." climbs above the root.
std::optional<std::string> resolve_target(std::string_view source_part, std::string_view target);

}  // namespace korvane::xlsx

#include "korvane/xlsx/package.h"

#include <algorithm>

namespace korvane::xlsx {
namespace {

std::string canonical_name(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  for (std::string_view special : {kContentTypesPartName, kSharedStringsPartName}) {
    if (equal_ascii_ignoring_case(name, special)) return std::string(special);
  }
  return name;
}

}  // namespace

std::string fold_ascii(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
  return folded;
}

bool equal_ascii_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

Package::Package(std::vector<Part> parts) {
  parts_.reserve(parts.size());
  for (Part& part : parts) {
    part.name = canonical_name(std::move(part.name));
    if (!by_folded_name_.emplace(fold_ascii(part.name), parts_.size()).second) continue;
    parts_.push_back(std::move(part));
  }
  removed_.assign(parts_.size(), false);
}

std::optional<size_t> Package::index_of(std::string_view name) const {
  const auto it = by_folded_name_.find(fold_ascii(name));
  if (it == by_folded_name_.end() || removed_[it->second]) return std::nullopt;
  return it->second;
}

const Part* Package::find(std::string_view name) const {
  const auto index = index_of(name);
  return index ? &parts_[*index] : nullptr;
}

Part* Package::find(std::string_view name) {
  const auto index = index_of(name);
  return index ? &parts_[*index] : nullptr;
}

Part& Package::add(std::string_view name) {
  const std::string folded = fold_ascii(name);
  const auto it = by_folded_name_.find(folded);
  if (it != by_folded_name_.end()) {
    removed_[it->second] = false;
    return parts_[it->second];
  }
  by_folded_name_.emplace(folded, parts_.size());
  parts_.push_back(Part{std::string(name), {}});
  removed_.push_back(false);
  return parts_.back();
}

void Package::remove(std::string_view name) {
  if (const auto index = index_of(name)) {
    removed_[*index] = true;
    parts_[*index].data = std::string();
  }
}

std::string relationships_part_name(std::string_view source_part) {
  const size_t slash = source_part.rfind('/');
  const std::string_view folder =
      slash == std::string_view::npos ? std::string_view() : source_part.substr(0, slash + 1);
  const std::string_view file =
      slash == std::string_view::npos ? source_part : source_part.substr(slash + 1);
  std::string name(folder);
  name += "_rels/";
  name += file;
  name += ".rels";
  return name;
}

std::optional<std::string> resolve_target(std::string_view source_part, std::string_view target) {
  std::string path;
  if (!target.empty() && target.front() == '/') {
    path = target.substr(1);
  } else {
    const size_t slash = source_part.rfind('/');
    if (slash != std::string_view::npos) path = source_part.substr(0, slash + 1);
    path += target;
  }
  std::replace(path.begin(), path.end(), '\\', '/');
  std::vector<std::string> segments;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string segment = path.substr(start, end - start);
    if (segment == "..") {
      if (segments.empty()) return std::nullopt;
      segments.pop_back();
    } else if (!segment.empty() && segment != ".") {
      segments.push_back(segment);
    }
    start = end + 1;
  }
  std::string resolved;
  for (const std::string& segment : segments) {
    if (!resolved.empty()) resolved.push_back('/');
    resolved += segment;
  }
  return resolved;
}

}  // namespace korvane::xlsx

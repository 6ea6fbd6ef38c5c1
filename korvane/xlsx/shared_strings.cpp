#include "korvane/xlsx/shared_strings.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/xml_dom.h"
#include "korvane/xlsx/xml_scan.h"
#include "korvane/xlsx/xml_text.h"

namespace korvane::xlsx {
namespace {

// Added texts go into chunks of this size (a longer text into one of its own).
constexpr size_t kChunkSize = size_t{1} << 20;

// Text of an element: its text and CDATA children joined.
std::string element_text(pugi::xml_node node) {
  std::string text;
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) text += child.value();
  }
  return text;
}

void append_number(std::string& out, uint64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

struct ItemShape {
  bool plain = false;   // exactly one element child, a <t>: it may be reused
  bool simple = false;  // and nothing else to keep: written again from its text
  bool preserve = false;
  std::string text;
};

ItemShape shape_of(pugi::xml_node si, std::string_view prefix) {
  ItemShape shape;
  pugi::xml_node t;
  for (pugi::xml_node child : si.children()) {
    if (child.type() == pugi::node_pcdata) {
      const std::string_view v = child.value();
      if (v.find_first_not_of(" \t\r\n") != std::string_view::npos) return shape;
      continue;
    }
    if (child.type() != pugi::node_element || t || !is_element(child, prefix, "t")) return shape;
    t = child;
  }
  if (!t) return shape;
  for (pugi::xml_node child : t.children()) {
    if (child.type() != pugi::node_pcdata && child.type() != pugi::node_cdata) return shape;
  }
  shape.plain = true;
  shape.text = element_text(t);
  const pugi::xml_attribute space = t.attribute("xml:space");
  shape.preserve = std::string_view(space.value()) == "preserve";
  const bool other_t_attributes = t.first_attribute() && (t.first_attribute() != space || space.next_attribute());
  shape.simple = !si.first_attribute() && !other_t_attributes;
  return shape;
}

}  // namespace

SharedStrings::SharedStrings(std::string_view main_namespace) {
  root_name_ = "sst";
  root_start_ = "<sst xmlns=\"";
  append_escaped_attribute(root_start_, main_namespace);
  root_start_ += "\"";
}

// The items are read one by one from the part's bytes, so that no tree of
// the whole table is ever built.
bool SharedStrings::parse(std::string_view bytes, std::string& error) {
  std::string converted;
  const std::string_view xml = convert_to_utf8(bytes, converted) ? std::string_view(converted) : bytes;
  ScannedNode scanned;
  if (!scan_root(xml, scanned)) {
    error = "the shared-string table is not well-formed XML";
    return false;
  }
  Fragment root_fragment;
  const pugi::xml_node root = root_fragment.parse_start_tag(scanned, error);
  if (!root) return false;
  if (local_name(root.name()) != "sst" || !is_main_namespace(namespace_uri(root))) {
    error = "the shared-string table has no sst element";
    return false;
  }
  const std::string prefix(name_prefix(root.name()));
  item_prefix_ = prefix.empty() ? "" : prefix + ":";
  root_name_ = root.name();
  root_start_ = "<" + root_name_;
  bool has_count = false;
  bool has_unique = false;
  for (pugi::xml_attribute a : root.attributes()) {
    const std::string_view name = a.name();
    if (name == "count") {
      has_count = parse_unsigned(a.value(), count_);
    } else if (name == "uniqueCount") {
      has_unique = parse_unsigned(a.value(), unique_count_);
    } else {
      append_attribute(root_start_, a);
    }
  }
  Fragment item;
  ChildScanner children(scanned.content);
  for (ScannedNode child_bytes; children.next(child_bytes);) {
    if (!child_bytes.is_element) continue;
    const pugi::xml_node child = item.parse(child_bytes, error);
    if (!child) return false;
    if (!is_element(child, prefix, "si")) {
      append_node(tail_, child);
      continue;
    }
    ItemShape shape = shape_of(child, prefix);
    std::string markup;
    if (!shape.simple) append_node(markup, child);
    append_item(shape.text, markup, (shape.plain ? kPlain : 0) | (shape.preserve ? kPreserve : 0));
  }
  if (children.failed()) {
    error = "the shared-string table is not well-formed XML";
    return false;
  }
  if (!has_count) count_ = items_.size();
  if (!has_unique) unique_count_ = count_;
  return true;
}

void SharedStrings::append_item(std::string_view text, std::string_view markup, uint32_t flags) {
  const auto index = static_cast<uint32_t>(items_.size());
  items_.push_back({arena_.size(), static_cast<uint32_t>(text.size()),
                    static_cast<uint32_t>(markup.size()) | flags});
  arena_.append(text);
  arena_.append(markup);
  if (flags & kPlain) index_template_item(index);
}

// An equal item already indexed gives way: the later one is the one to reuse.
void SharedStrings::index_template_item(uint32_t index) {
  const TextIndex::Probe probe = index_.find(text_of(items_[index]), [this](uint32_t i) { return text_of(i); });
  if (probe.item == TextIndex::kNoItem) {
    index_.insert(probe, index);
  } else {
    index_.replace(probe, index);
  }
}

// Memory that runs out leaves the index to be built again at the next add.
void SharedStrings::rebuild_index() {
  index_.clear();
  for (uint32_t i = 0; i < items_.size(); ++i) {
    if (items_[i].markup_size_and_flags & kPlain) index_template_item(i);
  }
  // Added texts are distinct from each other and from every plain item.
  for_each_added([this](uint32_t added, std::string_view text) {
    const auto index = static_cast<uint32_t>(items_.size() + added);
    index_.insert(index_.find(text, [this](uint32_t i) { return text_of(i); }), index);
  });
  indexed_ = true;
}

std::string_view SharedStrings::text_of(const Item& item) const {
  return std::string_view(arena_).substr(static_cast<size_t>(item.offset), item.text_size);
}

std::string_view SharedStrings::markup_of(const Item& item) const {
  return std::string_view(arena_).substr(static_cast<size_t>(item.offset) + item.text_size,
                                         item.markup_size_and_flags & kMarkupMask);
}

std::string_view SharedStrings::added_text(const Chunk& chunk, uint32_t added) const {
  const size_t start = added == chunk.first ? 0 : added_ends_[added - 1];
  return {chunk.bytes.get() + start, added_ends_[added] - start};
}

std::string_view SharedStrings::text_of(uint32_t index) const {
  if (index < items_.size()) return text_of(items_[index]);
  const auto added = static_cast<uint32_t>(index - items_.size());
  const auto after = std::upper_bound(chunks_.begin(), chunks_.end(), added,
                                      [](uint32_t a, const Chunk& chunk) { return a < chunk.first; });
  return added_text(*(after - 1), added);
}

std::string_view SharedStrings::plain_text(uint32_t index) const {
  if (index >= size()) return {};
  if (index < items_.size() && !(items_[index].markup_size_and_flags & kPlain)) return {};
  return text_of(index);
}

// Room is made before anything changes, so that a failed allocation leaves
// the table as it was.
void SharedStrings::append_added(std::string_view text) {
  const auto added = static_cast<uint32_t>(added_ends_.size());
  if (chunks_.empty() || chunks_.back().capacity - chunks_.back().used < text.size()) {
    // The chunk before keeps its texts; a new one starts with this one.
    Chunk chunk;
    chunk.capacity = std::max(kChunkSize, text.size());
    chunk.bytes.reset(new char[chunk.capacity]);
    chunk.first = added;
    chunks_.push_back(std::move(chunk));
  }
  Chunk& chunk = chunks_.back();
  // A chunk's positions are relative to its start; one begun by a text that
  // could not be added is still empty.
  added_ends_.push_back(static_cast<uint32_t>(chunk.used + text.size()));
  if (!text.empty()) std::memcpy(chunk.bytes.get() + chunk.used, text.data(), text.size());
  chunk.used += text.size();
}

uint32_t SharedStrings::add(std::string_view stored_text, uint64_t hash) {
  if (!indexed_) rebuild_index();
  // One probe finds the equal item or the place that the new one takes.
  const TextIndex::Probe probe = index_.find(stored_text, hash, [this](uint32_t i) { return text_of(i); });
  if (probe.item != TextIndex::kNoItem) return probe.item;
  const auto index = static_cast<uint32_t>(size());
  append_added(stored_text);
  index_.insert(probe, index);
  ++count_;
  ++unique_count_;
  changed_ = true;
  return index;
}

// The fixed markup around an item's text, with the table's prefix.
struct SharedStrings::ItemMarkup {
  explicit ItemMarkup(const std::string& prefix)
      : open("<" + prefix + "si><" + prefix + "t>"),
        open_preserve("<" + prefix + "si><" + prefix + "t xml:space=\"preserve\">"),
        close("</" + prefix + "t></" + prefix + "si>") {}
  std::string open;
  std::string open_preserve;
  std::string close;
};

void SharedStrings::write_item(std::string& b, std::string_view text, bool preserve,
                               const ItemMarkup& markup) const {
  b += preserve || needs_space_preserve(text) ? markup.open_preserve : markup.open;
  append_escaped_text(b, text);
  b += markup.close;
}

void SharedStrings::write(PartStream& out) const {
  std::string& b = out.buffer();
  b += kXmlDeclaration;
  b += root_start_;
  b += " count=\"";
  append_number(b, count_);
  b += "\" uniqueCount=\"";
  append_number(b, unique_count_);
  b += "\">";
  const ItemMarkup markup(item_prefix_);
  for (const Item& item : items_) {
    const std::string_view kept = markup_of(item);
    if (!kept.empty()) {
      out.append(kept);
    } else {
      write_item(b, text_of(item), item.markup_size_and_flags & kPreserve, markup);
    }
    out.after_append();
  }
  for_each_added([&](uint32_t, std::string_view text) {
    write_item(b, text, false, markup);
    out.after_append();
  });
  out.append(tail_);
  b += "</";
  b += root_name_;
  b += '>';
  out.flush();
}

}  // namespace korvane::xlsx

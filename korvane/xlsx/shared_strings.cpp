#include "korvane/xlsx/shared_strings.h"

#include <charconv>
#include <functional>

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/xml_dom.h"
#include "korvane/xlsx/xml_scan.h"
#include "korvane/xlsx/xml_text.h"

namespace korvane::xlsx {
namespace {

uint32_t hash_text(std::string_view text) {
  const size_t h = std::hash<std::string_view>{}(text);
  return static_cast<uint32_t>(h ^ (static_cast<uint64_t>(h) >> 32));
}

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
  if (flags & kPlain) index_item(index, hash_text(text));
}

std::string_view SharedStrings::text_of(const Item& item) const {
  return std::string_view(arena_).substr(static_cast<size_t>(item.offset), item.text_size);
}

std::string_view SharedStrings::markup_of(const Item& item) const {
  return std::string_view(arena_).substr(static_cast<size_t>(item.offset) + item.text_size,
                                         item.markup_size_and_flags & kMarkupMask);
}

std::string_view SharedStrings::plain_text(uint32_t index) const {
  if (index >= items_.size() || !(items_[index].markup_size_and_flags & kPlain)) return {};
  return text_of(items_[index]);
}

// The index is rebuilt beside the old one, so that memory running out
// leaves the old one as it was.
void SharedStrings::grow_index() {
  std::vector<uint64_t> grown(slots_.empty() ? 1024 : slots_.size() * 2, 0);
  const size_t mask = grown.size() - 1;
  for (uint64_t slot : slots_) {
    if (!slot) continue;
    size_t i = static_cast<uint32_t>(slot) & mask;
    while (grown[i]) i = (i + 1) & mask;
    grown[i] = slot;
  }
  slots_.swap(grown);
}

void SharedStrings::index_item(uint32_t index, uint32_t hash) {
  if ((indexed_ + 1) * 10 > slots_.size() * 7) grow_index();
  const size_t mask = slots_.size() - 1;
  const std::string_view text = text_of(items_[index]);
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    const uint64_t slot = slots_[i];
    if (!slot) {
      slots_[i] = (static_cast<uint64_t>(index) + 1) << 32 | hash;
      ++indexed_;
      return;
    }
    // An equal item already indexed: the later one is the one to reuse.
    if (static_cast<uint32_t>(slot) == hash && text_of(items_[(slot >> 32) - 1]) == text) {
      slots_[i] = (static_cast<uint64_t>(index) + 1) << 32 | hash;
      return;
    }
  }
}

uint32_t SharedStrings::add(std::string_view stored_text) {
  const uint32_t hash = hash_text(stored_text);
  if ((indexed_ + 1) * 10 > slots_.size() * 7) grow_index();
  // One probe finds the equal item or the free slot that the new one takes.
  const size_t mask = slots_.size() - 1;
  size_t i = hash & mask;
  for (; slots_[i]; i = (i + 1) & mask) {
    const uint64_t slot = slots_[i];
    if (static_cast<uint32_t>(slot) == hash && text_of(items_[(slot >> 32) - 1]) == stored_text) {
      return static_cast<uint32_t>((slot >> 32) - 1);
    }
  }
  // The text first: should the item's room then not be had, the table is
  // as it was but for text that no item names.
  const auto index = static_cast<uint32_t>(items_.size());
  const uint64_t offset = arena_.size();
  arena_.append(stored_text);
  items_.push_back({offset, static_cast<uint32_t>(stored_text.size()), kPlain});
  slots_[i] = (static_cast<uint64_t>(index) + 1) << 32 | hash;
  ++indexed_;
  ++count_;
  ++unique_count_;
  changed_ = true;
  return index;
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
  for (const Item& item : items_) {
    const std::string_view markup = markup_of(item);
    if (!markup.empty()) {
      out.append(markup);
    } else {
      const std::string_view text = text_of(item);
      b += '<';
      b += item_prefix_;
      b += "si><";
      b += item_prefix_;
      b += (item.markup_size_and_flags & kPreserve) || needs_space_preserve(text)
               ? "t xml:space=\"preserve\">"
               : "t>";
      append_escaped_text(b, text);
      b += "</";
      b += item_prefix_;
      b += "t></";
      b += item_prefix_;
      b += "si>";
    }
    out.after_append();
  }
  out.append(tail_);
  b += "</";
  b += root_name_;
  b += '>';
  out.flush();
}

}  // namespace korvane::xlsx

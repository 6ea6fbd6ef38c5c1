#include "korvane/xlsx/calc_chain.h"

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/part_check.h"
#include "korvane/xlsx/xml_dom.h"

namespace korvane::xlsx {

bool CalcChain::parse(std::string_view xml, std::string& error) {
  if (!parse_checked_part(xml, CheckedPart::kCalcChain, doc_, error)) return false;
  const pugi::xml_node root = doc_.document_element();
  if (local_name(root.name()) != "calcChain" || !is_main_namespace(namespace_uri(root))) {
    error = "the calculation chain has no calcChain element";
    return false;
  }
  const std::string prefix(name_prefix(root.name()));
  // An entry without i belongs to the sheet of the entry before it.
  uint64_t sheet_id = 0;
  for (pugi::xml_node c : root.children()) {
    if (!is_element(c, prefix, "c")) continue;
    ++entries_;
    if (pugi::xml_attribute i = c.attribute("i")) {
      if (!parse_unsigned(i.value(), sheet_id) || sheet_id > UINT32_MAX) {
        error = "a calculation-chain entry has a sheet id that is not a number";
        return false;
      }
    }
    if (const auto cell = parse_cell_reference(c.attribute("r").value())) {
      const auto id = static_cast<uint32_t>(sheet_id);
      index_.emplace(key(id, *cell), Entry{id, c});
    }
  }
  return true;
}

bool CalcChain::remove(uint32_t sheet_id, CellPosition cell) {
  const auto [first, last] = index_.equal_range(key(sheet_id, cell));
  bool removed = false;
  for (auto it = first; it != last;) {
    if (it->second.sheet_id != sheet_id) {
      ++it;
      continue;
    }
    pugi::xml_node entry = it->second.node;
    // The next entry may rely on this one's sheet id: hand it on.
    const pugi::xml_attribute i = entry.attribute("i");
    pugi::xml_node next = entry.next_sibling();
    while (next && next.type() != pugi::node_element) next = next.next_sibling();
    if (i && next && !next.attribute("i")) next.prepend_attribute("i").set_value(i.value());
    entry.parent().remove_child(entry);
    --entries_;
    removed = true;
    it = index_.erase(it);
  }
  changed_ = changed_ || removed;
  return removed;
}

std::string CalcChain::to_xml() const { return document_to_string(doc_); }

}  // namespace korvane::xlsx

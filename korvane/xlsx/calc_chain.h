// The calculation chain (xl/calcChain.xml): its entries indexed by sheet id
// and cell, removal of the entries of cells that lost their formulas.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "korvane/xlsx/cell_position.h"

namespace korvane::xlsx {

class CalcChain {
 public:
  // Fails where the part breaks the open's rule (part_check.h), on a root
  // other than calcChain, or an entry whose sheet id is not a number.
  bool parse(std::string_view xml, std::string& error);

  // Removes every entry of the cell; true when one was removed.
  bool remove(uint32_t sheet_id, CellPosition cell);
  bool empty() const { return entries_ == 0; }
  bool changed() const { return changed_; }
  std::string to_xml() const;

 private:
  static uint64_t key(uint32_t sheet_id, CellPosition cell) {
    return (static_cast<uint64_t>(sheet_id) << 36) ^ (static_cast<uint64_t>(cell.row) << 15) ^ cell.column;
  }
  struct Entry {
    uint32_t sheet_id;
    pugi::xml_node node;
  };

  pugi::xml_document doc_;
  std::unordered_multimap<uint64_t, Entry> index_;
  size_t entries_ = 0;
  bool changed_ = false;
};

}  // namespace korvane::xlsx

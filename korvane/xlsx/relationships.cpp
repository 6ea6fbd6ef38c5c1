#include "korvane/xlsx/relationships.h"

#include <algorithm>
#include <new>

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/package.h"
#include "korvane/xlsx/part_check.h"
#include "korvane/xlsx/xml_dom.h"

namespace korvane::xlsx {
namespace {

// Digits of an id of the form "rId" + number, without leading zeros
// ("0" for "rId0"); empty when the id has another form.
std::string rid_number(std::string_view id) {
  if (id.size() < 4 || id.substr(0, 3) != "rId") return {};
  std::string_view digits = id.substr(3);
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
  while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
  return std::string(digits);
}

bool less_decimal(const std::string& a, const std::string& b) {
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// Decimal increment on the digits, so that no id is too long to count on.
std::string plus_one(std::string digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') {
      ++digits[i];
      return digits;
    }
    digits[i] = '0';
  }
  return "1" + digits;
}

}  // namespace

Relationships::Relationships() {
  pugi::xml_node root = doc_.append_child("Relationships");
  root.append_attribute("xmlns").set_value(std::string(kPackageRelationshipsNamespace).c_str());
}

bool Relationships::parse(std::string_view xml, std::string& error) {
  if (!parse_checked_part(xml, CheckedPart::kRelationships, doc_, error)) return false;
  const pugi::xml_node root = doc_.document_element();
  if (local_name(root.name()) != "Relationships" ||
      namespace_uri(root) != kPackageRelationshipsNamespace) {
    error = "no Relationships element";
    return false;
  }
  prefix_ = name_prefix(root.name());
  for (pugi::xml_node n : root.children()) {
    if (!is_element(n, prefix_, "Relationship")) continue;
    if (!n.attribute("Id") || !n.attribute("Type") || !n.attribute("Target")) {
      error = "a relationship lacks its Id, Type or Target";
      return false;
    }
  }
  rebuild();
  return true;
}

void Relationships::rebuild() {
  cache_.clear();
  for (pugi::xml_node n : doc_.document_element().children()) {
    if (!is_element(n, prefix_, "Relationship")) continue;
    cache_.push_back({n.attribute("Id").value(), n.attribute("Type").value(),
                      n.attribute("Target").value(),
                      equal_ascii_ignoring_case(n.attribute("TargetMode").value(), "External")});
  }
}

std::vector<Relationship> Relationships::list() const { return cache_; }

const Relationship* Relationships::find_id(std::string_view id) const {
  for (const Relationship& r : cache_) {
    if (r.id == id) return &r;
  }
  return nullptr;
}

const Relationship* Relationships::find_type(std::string_view kind) const {
  for (const Relationship& r : cache_) {
    if (!r.external && is_relationship_type(r.type, kind)) return &r;
  }
  return nullptr;
}

std::string Relationships::next_id() const {
  std::string highest;
  for (const Relationship& r : cache_) {
    const std::string number = rid_number(r.id);
    if (!number.empty() && (highest.empty() || less_decimal(highest, number))) highest = number;
  }
  return "rId" + (highest.empty() ? std::string("1") : plus_one(highest));
}

std::string Relationships::add(std::string_view type, std::string_view target) {
  const std::string id = next_id();
  const std::string name = prefix_.empty() ? "Relationship" : prefix_ + ":Relationship";
  // Where the tree's memory runs out, the relationship is taken away again.
  pugi::xml_node n = doc_.document_element().append_child(name.c_str());
  if (!n || !n.append_attribute("Id").set_value(id.c_str()) ||
      !n.append_attribute("Type").set_value(std::string(type).c_str()) ||
      !n.append_attribute("Target").set_value(std::string(target).c_str())) {
    if (n) doc_.document_element().remove_child(n);
    throw std::bad_alloc();
  }
  rebuild();
  return id;
}

void Relationships::set_target(const Relationship& relationship, std::string_view target) {
  const auto position = static_cast<size_t>(&relationship - cache_.data());
  size_t index = 0;
  for (pugi::xml_node n : doc_.document_element().children()) {
    if (!is_element(n, prefix_, "Relationship")) continue;
    if (index++ == position) {
      n.attribute("Target").set_value(std::string(target).c_str());
      break;
    }
  }
  rebuild();
}

void Relationships::remove_if(const std::function<bool(const Relationship&)>& drop) {
  pugi::xml_node root = doc_.document_element();
  size_t index = 0;
  for (pugi::xml_node n = root.first_child(); n;) {
    const pugi::xml_node next = n.next_sibling();
    if (is_element(n, prefix_, "Relationship") && drop(cache_[index++])) root.remove_child(n);
    n = next;
  }
  rebuild();
}

std::string Relationships::to_xml() const { return document_to_string(doc_); }

}  // namespace korvane::xlsx

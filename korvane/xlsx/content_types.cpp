#include "korvane/xlsx/content_types.h"

#include <new>

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/package.h"
#include "korvane/xlsx/xml_dom.h"

namespace korvane::xlsx {

bool ContentTypes::parse(std::string_view xml, std::string& error) {
  if (!parse_xml(doc_, xml, error)) return false;
  const pugi::xml_node root = doc_.document_element();
  if (local_name(root.name()) != "Types" || namespace_uri(root) != kContentTypesNamespace) {
    error = "the content-type list has no Types element";
    return false;
  }
  prefix_ = name_prefix(root.name());
  return true;
}

void ContentTypes::reset_to_basic_defaults() {
  doc_.reset();
  prefix_.clear();
  doc_.append_child("Types").append_attribute("xmlns").set_value(std::string(kContentTypesNamespace).c_str());
  add_default("rels", "application/vnd.openxmlformats-package.relationships+xml");
  add_default("xml", "application/xml");
}

pugi::xml_node ContentTypes::find_override(std::string_view part_name) const {
  for (pugi::xml_node n : doc_.document_element().children()) {
    if (is_element(n, prefix_, "Override") &&
        equal_ascii_ignoring_case(n.attribute("PartName").value(), part_name)) {
      return n;
    }
  }
  return {};
}

bool ContentTypes::has_override(std::string_view part_name) const {
  return static_cast<bool>(find_override(part_name));
}

pugi::xml_node ContentTypes::add_element(std::string_view local, bool after_defaults) {
  const std::string name = prefix_.empty() ? std::string(local) : prefix_ + ":" + std::string(local);
  pugi::xml_node root = doc_.document_element();
  if (after_defaults) return root.append_child(name.c_str());
  // Defaults go after the last default, so that the list keeps its layout.
  pugi::xml_node last_default;
  for (pugi::xml_node n : root.children()) {
    if (is_element(n, prefix_, "Default")) last_default = n;
  }
  return last_default ? root.insert_child_after(name.c_str(), last_default)
                      : root.prepend_child(name.c_str());
}

// The tree gives null nodes where its memory runs out: then an override
// made here is taken away again, and std::bad_alloc says so.
void ContentTypes::set_override(std::string_view part_name, std::string_view content_type) {
  pugi::xml_node n = find_override(part_name);
  const bool made = !n;
  if (made) {
    n = add_element("Override", true);
    if (!n || !n.append_attribute("PartName").set_value(std::string(part_name).c_str())) {
      if (n) n.parent().remove_child(n);
      throw std::bad_alloc();
    }
  }
  pugi::xml_attribute type = n.attribute("ContentType");
  if (!type) type = n.append_attribute("ContentType");
  if (!type || !type.set_value(std::string(content_type).c_str())) {
    if (made) n.parent().remove_child(n);
    throw std::bad_alloc();
  }
}

void ContentTypes::remove_override(std::string_view part_name) {
  while (pugi::xml_node n = find_override(part_name)) doc_.document_element().remove_child(n);
}

bool ContentTypes::has_default(std::string_view extension) const {
  for (pugi::xml_node n : doc_.document_element().children()) {
    if (is_element(n, prefix_, "Default") &&
        equal_ascii_ignoring_case(n.attribute("Extension").value(), extension)) {
      return true;
    }
  }
  return false;
}

void ContentTypes::add_default(std::string_view extension, std::string_view content_type) {
  pugi::xml_node n = add_element("Default", false);
  n.append_attribute("Extension").set_value(std::string(extension).c_str());
  n.append_attribute("ContentType").set_value(std::string(content_type).c_str());
}

std::string ContentTypes::to_xml() const { return document_to_string(doc_); }

}  // namespace korvane::xlsx

// The package's content-type list ([Content_Types].xml): overrides by part
// name and defaults by extension, everything else of the part kept.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace korvane::xlsx {

class ContentTypes {
 public:
  bool parse(std::string_view xml, std::string& error);
  // Starts a list anew with the defaults that every package needs: the
  // relationships parts and XML parts.
  void reset_to_basic_defaults();

  // Part names as in the list, with the leading slash ("/xl/sharedStrings.xml");
  // compared without regard to ASCII case, as the package's names are.
  bool has_override(std::string_view part_name) const;
  void set_override(std::string_view part_name, std::string_view content_type);
  void remove_override(std::string_view part_name);
  bool has_default(std::string_view extension) const;
  void add_default(std::string_view extension, std::string_view content_type);

  std::string to_xml() const;

 private:
  pugi::xml_node find_override(std::string_view part_name) const;
  pugi::xml_node add_element(std::string_view local, bool after_defaults);

  pugi::xml_document doc_;
  std::string prefix_;
};

}  // namespace korvane::xlsx

// A relationships part (_rels/*.rels): its relationships by type and id,
// new relationships with the next free "rId" number, everything else kept.
#pragma once

#include <pugixml.hpp>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace korvane::xlsx {

struct Relationship {
  std::string id;
  std::string type;
  std::string target;
  bool external = false;
};

class Relationships {
 public:
  // An empty list, for a part that has no relationships part yet.
  Relationships();
  // Fails where the part breaks the open's rule (part_check.h) and on a
  // relationship without Id, Type or Target.
  bool parse(std::string_view xml, std::string& error);

  std::vector<Relationship> list() const;
  const Relationship* find_id(std::string_view id) const;
  // The first internal relationship whose type is kind (either spelling).
  const Relationship* find_type(std::string_view kind) const;

  // Adds a relationship with id "rId" + (highest rId number + 1); returns the id.
  std::string add(std::string_view type, std::string_view target);
  // Both act on the relationships themselves, not on their ids, which a
  // damaged part may give to several. `relationship` is one that find_id or
  // find_type gave.
  void set_target(const Relationship& relationship, std::string_view target);
  void remove_if(const std::function<bool(const Relationship&)>& drop);

  std::string to_xml() const;

 private:
  void rebuild();
  std::string next_id() const;

  pugi::xml_document doc_;
  std::string prefix_;
  std::vector<Relationship> cache_;
};

}  // namespace korvane::xlsx

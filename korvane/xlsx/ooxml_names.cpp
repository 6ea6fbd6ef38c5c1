#include "korvane/xlsx/ooxml_names.h"

namespace korvane::xlsx {
namespace {

constexpr std::string_view kTransitionalTypeBase =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
constexpr std::string_view kStrictTypeBase = "http://purl.oclc.org/ooxml/officeDocument/relationships/";

bool has_base_and_kind(std::string_view type, std::string_view base, std::string_view kind) {
  return type.size() == base.size() + kind.size() && type.substr(0, base.size()) == base &&
         type.substr(base.size()) == kind;
}

}  // namespace

bool is_main_namespace(std::string_view ns) {
  return ns == kMainNamespace || ns == kStrictMainNamespace;
}

Conformance conformance_of_main_namespace(std::string_view ns) {
  return ns == kStrictMainNamespace ? Conformance::kStrict : Conformance::kTransitional;
}

std::string_view main_namespace(Conformance conformance) {
  return conformance == Conformance::kStrict ? kStrictMainNamespace : kMainNamespace;
}

bool is_relationship_type(std::string_view type, std::string_view kind) {
  return has_base_and_kind(type, kTransitionalTypeBase, kind) ||
         has_base_and_kind(type, kStrictTypeBase, kind);
}

std::string relationship_type(Conformance conformance, std::string_view kind) {
  std::string type(conformance == Conformance::kStrict ? kStrictTypeBase : kTransitionalTypeBase);
  type += kind;
  return type;
}

Conformance conformance_of_relationship_type(std::string_view type) {
  return type.substr(0, kStrictTypeBase.size()) == kStrictTypeBase ? Conformance::kStrict
                                                                    : Conformance::kTransitional;
}

}  // namespace korvane::xlsx

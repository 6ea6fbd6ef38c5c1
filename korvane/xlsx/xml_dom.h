// Reading XML parts into pugixml trees and writing trees or pieces of them
// back as well-formed UTF-8, with the namespace helpers that the parts need.
#pragma once

#include <pugixml.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace korvane::xlsx {

inline constexpr const char* kXmlDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

// Parses text (any encoding that XML allows, UTF-8 unless marked, or the
// encoding given) keeping whitespace-only text, comments and processing
// instructions.
bool parse_xml(pugi::xml_document& doc, std::string_view text, std::string& error,
               pugi::xml_encoding encoding = pugi::encoding_auto);
// The same for UTF-8 text in a buffer that the tree then uses (and changes):
// the buffer must outlive the tree.
bool parse_xml_in_place(pugi::xml_document& doc, std::string& buffer, std::string& error);

std::string_view local_name(const char* qualified_name);
// "x" for "x:row", empty for "row".
std::string_view name_prefix(const char* qualified_name);
// The namespace that the node's own prefix is bound to, or "" when unbound.
std::string_view namespace_uri(pugi::xml_node node);
// The namespace that prefix is bound to at node ("" for the default namespace).
std::string_view namespace_for_prefix(pugi::xml_node node, std::string_view prefix);

// Whether node is an element named local in the same prefix as its parent
// document's elements use (prefix given as "" or "x").
bool is_element(pugi::xml_node node, std::string_view prefix, std::string_view local);

// The first child element of parent that is_element matches.
pugi::xml_node child_element(pugi::xml_node parent, std::string_view prefix, std::string_view local);

// The attribute whose local name is local and whose prefix is bound to one
// of the two namespaces (used for r:id, which Strict and Transitional name
// differently).
pugi::xml_attribute attribute_in_namespace(pugi::xml_node node, std::string_view local,
                                           std::string_view ns1, std::string_view ns2);

// Writes node and everything below it.
void append_node(std::string& out, pugi::xml_node node);
// Writes ' name="value"' for one attribute.
void append_attribute(std::string& out, pugi::xml_attribute attribute);
// Writes "<name attributes>" (no children, tag left open for content).
void append_start_tag(std::string& out, pugi::xml_node node);
void append_end_tag(std::string& out, pugi::xml_node node);

// The whole document with the XML declaration and a line feed in front.
std::string document_to_string(const pugi::xml_document& doc);

// Decimal value of an attribute that must be a non-negative integer.
bool parse_unsigned(std::string_view text, uint64_t& value);

}  // namespace korvane::xlsx

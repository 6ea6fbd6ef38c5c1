/*
 * Loads markup into pugixml trees and turns trees back into text, with lookups by prefix and
 * namespace in between. Both parse functions share one set of options and one way of reporting
 * errors. Element names are compared as written, prefix and local part apart; a prefix is resolved
 * to a namespace only by walking up through the xmlns attributes of the node and its ancestors.
 * Writing goes through append_node, which puts out start tags, text and end tags in document order
 * and leaves the escaping of text and attribute values to xml_text.
 */
#include "korvane/xlsx/xml_dom.h"

#include <cstring>

#include "korvane/xlsx/xml_text.h"

namespace korvane::xlsx {
namespace {

// By default pugixml drops comments, processing instructions and text that is nothing but
// whitespace. Without these flags a tree that is parsed and written back would lose them.
constexpr unsigned kParseOptions =
    pugi::parse_default | pugi::parse_ws_pcdata | pugi::parse_comments | pugi::parse_pi;

void append_cdata(std::string& out, std::string_view text) {
  // A "]]>" inside the data would end the section: split it across two.
  out += "<![CDATA[";
  size_t start = 0;
  // The cut falls between "]]" and ">", hence the step of two: "a]]>b" gives one section holding
  // "a]]" and a second holding ">b", which read back as the same text.
  for (size_t end; (end = text.find("]]>", start)) != std::string_view::npos; start = end + 2) {
    out.append(text.substr(start, end + 2 - start));
    out += "]]><![CDATA[";
  }
  out.append(text.substr(start));
  out += "]]>";
}

bool parse_result(const pugi::xml_parse_result& result, std::string& error) {
  if (result) return true;
  error = std::string("XML error at offset ") + std::to_string(result.offset) + ": " + result.description();
  return false;
}

}  // namespace

bool parse_xml(pugi::xml_document& doc, std::string_view text, std::string& error, pugi::xml_encoding encoding) {
  return parse_result(doc.load_buffer(text.data(), text.size(), kParseOptions, encoding), error);
}

bool parse_xml_in_place(pugi::xml_document& doc, std::string& buffer, std::string& error) {
  return parse_result(doc.load_buffer_inplace(buffer.data(), buffer.size(), kParseOptions, pugi::encoding_utf8),
                      error);
}

std::string_view local_name(const char* qualified_name) {
  const char* colon = std::strchr(qualified_name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(qualified_name);
}

std::string_view name_prefix(const char* qualified_name) {
  const char* colon = std::strchr(qualified_name, ':');
  return colon ? std::string_view(qualified_name, static_cast<size_t>(colon - qualified_name))
               : std::string_view();
}

// The nearest declaration wins, and an empty one (xmlns="") ends the search with the same empty
// result as no declaration at all. Only the tree that holds node is searched, so a prefix bound
// outside a piece that was parsed on its own is not found.
std::string_view namespace_for_prefix(pugi::xml_node node, std::string_view prefix) {
  const std::string attribute_name = prefix.empty() ? "xmlns" : "xmlns:" + std::string(prefix);
  for (pugi::xml_node n = node; n; n = n.parent()) {
    if (n.type() != pugi::node_element) continue;
    if (pugi::xml_attribute a = n.attribute(attribute_name.c_str())) return a.value();
  }
  return {};
}

std::string_view namespace_uri(pugi::xml_node node) {
  return namespace_for_prefix(node, name_prefix(node.name()));
}

bool is_element(pugi::xml_node node, std::string_view prefix, std::string_view local) {
  if (node.type() != pugi::node_element) return false;
  const char* name = node.name();
  return name_prefix(name) == prefix && local_name(name) == local;
}

pugi::xml_node child_element(pugi::xml_node parent, std::string_view prefix, std::string_view local) {
  for (pugi::xml_node child = parent.first_child(); child; child = child.next_sibling()) {
    if (is_element(child, prefix, local)) return child;
  }
  return {};
}

pugi::xml_attribute attribute_in_namespace(pugi::xml_node node, std::string_view local,
                                           std::string_view ns1, std::string_view ns2) {
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    const std::string_view prefix = name_prefix(a.name());
    // An attribute without a prefix is in no namespace, whatever the default one is, and xmlns:...
    // attributes are declarations. An unbound prefix resolves to "" below, so it would match if
    // ns1 or ns2 were empty.
    if (prefix.empty() || prefix == "xmlns" || local_name(a.name()) != local) continue;
    const std::string_view ns = namespace_for_prefix(node, prefix);
    if (ns == ns1 || ns == ns2) return a;
  }
  return {};
}

void append_attribute(std::string& out, pugi::xml_attribute attribute) {
  out.push_back(' ');
  out += attribute.name();
  out += "=\"";
  append_escaped_attribute(out, attribute.value());
  out.push_back('"');
}

void append_start_tag(std::string& out, pugi::xml_node node) {
  out.push_back('<');
  out += node.name();
  for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
    append_attribute(out, a);
  }
  out.push_back('>');
}

void append_end_tag(std::string& out, pugi::xml_node node) {
  out += "</";
  out += node.name();
  out.push_back('>');
}

namespace {

// Writes a node that has no children to write, or the start of one that has:
// true when its children follow.
bool append_node_start(std::string& out, pugi::xml_node node) {
  switch (node.type()) {
    case pugi::node_element:
      append_start_tag(out, node);
      if (node.first_child()) return true;
      // The tag just written ends in ">", so the slash goes in before that: "<c>" becomes "<c/>".
      // An element that was read as a start and an end tag with nothing between comes out in this
      // short form too.
      out.insert(out.size() - 1, "/");
      return false;
    case pugi::node_document:
      return static_cast<bool>(node.first_child());
    case pugi::node_pcdata:
      append_escaped_text(out, node.value());
      return false;
    case pugi::node_cdata:
      append_cdata(out, node.value());
      return false;
    case pugi::node_comment:
      out += "<!--";
      out += node.value();
      out += "-->";
      return false;
    case pugi::node_pi:
      out += "<?";
      out += node.name();
      if (*node.value()) {
        out.push_back(' ');
        out += node.value();
      }
      out += "?>";
      return false;
    default:  // declarations and document types are not carried over
      return false;
  }
}

void append_node_end(std::string& out, pugi::xml_node node) {
  if (node.type() == pugi::node_element) append_end_tag(out, node);
}

}  // namespace

// A walk over the tree without recursion: markup may be nested deeper than
// any stack would hold.
void append_node(std::string& out, pugi::xml_node node) {
  pugi::xml_node current = node;
  for (;;) {
    if (append_node_start(out, current)) {
      current = current.first_child();
      continue;
    }
    // Climbs out of each parent whose children are done, closing it on the way. The test against
    // node comes first, so the siblings of the node that was passed in are never visited. In
    // <a><b/>t</a> the walk opens a, writes b, moves on to t, then climbs back to a, closes it and
    // stops.
    while (current != node && !current.next_sibling()) {
      current = current.parent();
      append_node_end(out, current);
    }
    if (current == node) return;
    current = current.next_sibling();
  }
}

std::string document_to_string(const pugi::xml_document& doc) {
  std::string out = kXmlDeclaration;
  append_node(out, doc);
  return out;
}

bool parse_unsigned(std::string_view text, uint64_t& value) {
  // Nineteen digits cannot overflow: 9999999999999999999 is below 2^64, so the loop needs no
  // check. Leading zeros count towards the limit. After a false, value may hold the digits read so
  // far ("12x" leaves 12).
  if (text.empty() || text.size() > 19) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return true;
}

}  // namespace korvane::xlsx

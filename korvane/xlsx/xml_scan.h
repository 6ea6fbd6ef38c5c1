// Reading a large part piece by piece: the byte ranges of an element's
// children found by a lexical walk that builds no tree, each child then parsed
// on its own into a small tree that is used again for the next; and the part's
// bytes brought to UTF-8 first, so that the pieces can be parsed alike.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <string_view>

namespace korvane::xlsx {

// A node found by the walk. For an element: its whole markup, its start tag
// and the bytes between its start and end tags; other nodes (text, comments,
// processing instructions, CDATA sections) have only their whole markup.
struct ScannedNode {
  bool is_element = false;
  std::string_view name;       // the element's qualified name
  std::string_view whole;      // from its '<' to the end of its end tag
  std::string_view start_tag;  // from its '<' to the '>' of its start tag
  std::string_view content;    // empty for an empty-element tag
  bool empty_element = false;  // written <name .../>
};

// The children of an element, one at a time, from the bytes of its content.
// Only the nesting of tags is followed (with quoted attribute values,
// comments, CDATA sections and processing instructions passed over as XML
// has them); each child's own markup is checked when it is parsed.
class ChildScanner {
 public:
  explicit ChildScanner(std::string_view content) : text_(content) {}
  // The next child; false at the end of the content, or at markup that
  // cannot be followed (then failed() says so).
  bool next(ScannedNode& node);
  bool failed() const { return failed_; }

 private:
  bool fail() {
    failed_ = true;
    return false;
  }
  std::string_view text_;
  size_t at_ = 0;
  bool failed_ = false;
};

// The root element of a document (after the declaration, comments,
// processing instructions and a document type declaration), or false.
bool scan_root(std::string_view document, ScannedNode& root);

// A part's bytes in UTF-8 where XML's own rules (a byte-order mark, the
// first bytes, the encoding named by the declaration) show another encoding:
// UTF-16, UTF-32 or ISO-8859-1. False, with `utf8` untouched, for UTF-8 bytes.
bool convert_to_utf8(std::string_view xml, std::string& utf8);

// One element's markup parsed on its own, in a tree that the next parse
// replaces.
class Fragment {
 public:
  // The element of `node`, whole; a null node (with error set) when its
  // markup is not well-formed.
  pugi::xml_node parse(const ScannedNode& node, std::string& error);
  // The element's start tag alone, as an element without children.
  pugi::xml_node parse_start_tag(const ScannedNode& node, std::string& error);

 private:
  pugi::xml_node load(std::string& error);

  pugi::xml_document doc_;
  std::string buffer_;  // parsed in place
};

}  // namespace korvane::xlsx

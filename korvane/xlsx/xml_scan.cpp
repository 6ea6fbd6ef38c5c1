/*
 * Finds the byte ranges of elements by following the nesting of tags, so that a large part can be
 * parsed one child at a time. A part first goes through convert_to_utf8 where its encoding calls
 * for it; scan_root then finds the root, a ChildScanner over its content gives the children, and a
 * Fragment turns one of them into a small tree. The scanned nodes are views into the caller's
 * bytes, which must stay alive and unchanged while the nodes are in use. The scan functions report
 * markup that never ends as npos, which next and scan_root turn into false.
 */
#include "korvane/xlsx/xml_scan.h"

#include <cstdint>

#include "korvane/text/utf8.h"
#include "korvane/xlsx/package.h"
#include "korvane/xlsx/xml_dom.h"

namespace korvane::xlsx {
namespace {

// Needs at <= text.size(), since the unsigned subtraction would wrap otherwise. The length test
// lets callers ask near the end of the text without reading past it.
bool starts(std::string_view text, size_t at, std::string_view prefix) {
  return text.size() - at >= prefix.size() && text.compare(at, prefix.size(), prefix) == 0;
}

bool is_name_end(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '/' || c == '>'; }

// Past the '>' of the tag that begins at `at` (a '<'), quoted attribute values
// passed over; npos when the tag never ends. empty_element tells <name/>.
size_t tag_end(std::string_view text, size_t at, bool& empty_element) {
  for (size_t i = at + 1; i < text.size();) {
    // Only quotes and ">" matter inside a tag. In <c t="a>b"/> the first stop is the opening
    // quote, the search resumes after the closing one, and the next stop is the final ">", with a
    // "/" in front that marks an empty element.
    const size_t stop = text.find_first_of("\"'>", i);
    if (stop == std::string_view::npos) return stop;
    if (text[stop] == '>') {
      empty_element = text[stop - 1] == '/';
      return stop + 1;
    }
    const size_t close = text.find(text[stop], stop + 1);
    if (close == std::string_view::npos) return close;
    i = close + 1;
  }
  return std::string_view::npos;
}

// Past the markup at `at` that is no element: a comment, a CDATA section or
// a processing instruction; npos when it never ends or is something else.
size_t other_markup_end(std::string_view text, size_t at) {
  const auto past = [&](std::string_view open, std::string_view close) {
    // The search starts after the opening mark, so the two cannot share characters: "<!-->" does
    // not count as a complete comment.
    const size_t end = text.find(close, at + open.size());
    return end == std::string_view::npos ? end : end + close.size();
  };
  if (starts(text, at, "<!--")) return past("<!--", "-->");
  if (starts(text, at, "<![CDATA[")) return past("<![CDATA[", "]]>");
  if (starts(text, at, "<?")) return past("<?", "?>");
  return std::string_view::npos;
}

// A document type declaration, with its internal subset in brackets.
size_t doctype_end(std::string_view text, size_t at) {
  int brackets = 0;
  // A ">" ends the declaration only outside the brackets, because the declarations of the internal
  // subset end in ">" as well. Quoted values are jumped over, so brackets or ">" within them are
  // not counted.
  for (size_t i = at + 2; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      i = text.find(c, i + 1);
      if (i == std::string_view::npos) return i;
    } else if (c == '[') {
      ++brackets;
    } else if (c == ']') {
      --brackets;
    } else if (c == '>' && brackets <= 0) {
      return i + 1;
    }
  }
  return std::string_view::npos;
}

// The element whose start tag begins at `at`: fills node and gives the
// position after it, npos when its nesting cannot be followed to its end.
size_t scan_element(std::string_view text, size_t at, ScannedNode& node) {
  bool empty_element = false;
  const size_t start_end = tag_end(text, at, empty_element);
  if (start_end == std::string_view::npos) return start_end;
  size_t name_end = at + 1;
  while (name_end < start_end && !is_name_end(text[name_end])) ++name_end;
  node.is_element = true;
  node.name = text.substr(at + 1, name_end - at - 1);
  node.start_tag = text.substr(at, start_end - at);
  node.empty_element = empty_element;
  node.content = {};
  if (empty_element) {
    node.whole = node.start_tag;
    return start_end;
  }
  // Counts the open elements, this one included. For <row><c/><c>1</c></row> the depth stays 1 at
  // <c/>, rises to 2 at <c>, falls to 1 at </c> and to 0 at </row>, which leaves <c/><c>1</c> as
  // the content. Names of end tags are not compared with those of start tags; a mismatch shows up
  // only when the piece is parsed. Until the end tag is found, whole and content stay unset, so a
  // node is complete only when the result is not npos.
  size_t depth = 1;
  for (size_t i = start_end;;) {
    const size_t open = text.find('<', i);
    if (open == std::string_view::npos) return open;
    if (starts(text, open, "</")) {
      const size_t close = text.find('>', open + 2);
      if (close == std::string_view::npos) return close;
      if (--depth == 0) {
        node.content = text.substr(start_end, open - start_end);
        node.whole = text.substr(at, close + 1 - at);
        return close + 1;
      }
      i = close + 1;
    } else if (starts(text, open, "<!") || starts(text, open, "<?")) {
      // Comments, CDATA sections and processing instructions are passed over in one go, since tags
      // that appear inside them must not change the depth.
      i = other_markup_end(text, open);
      if (i == std::string_view::npos) return i;
    } else {
      bool child_empty = false;
      i = tag_end(text, open, child_empty);
      if (i == std::string_view::npos) return i;
      if (!child_empty) ++depth;
    }
  }
}

void append_code_units(std::string& out, std::string_view bytes, bool big_endian) {
  auto unit = [&](size_t i) {
    const auto a = static_cast<unsigned char>(bytes[i]);
    const auto b = static_cast<unsigned char>(bytes[i + 1]);
    return static_cast<uint32_t>(big_endian ? (a << 8 | b) : (b << 8 | a));
  };
  // Decodes UTF-16; an odd byte at the end is dropped.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    uint32_t c = unit(i);
    if (c >= 0xD800 && c <= 0xDBFF && i + 3 < bytes.size()) {
      const uint32_t trail = unit(i + 2);
      if (trail >= 0xDC00 && trail <= 0xDFFF) {
        // A surrogate pair makes one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. The extra step of two skips the trail unit. When the second unit is no trail,
        // it is left for the next round and the first becomes the replacement character.
        c = 0x10000 + ((c - 0xD800) << 10) + (trail - 0xDC00);
        i += 2;
      }
    }
    if (c >= 0xD800 && c <= 0xDFFF) c = text::kReplacementCharacter;
    text::append_utf8(out, static_cast<char32_t>(c));
  }
}

void append_utf32(std::string& out, std::string_view bytes, bool big_endian) {
  for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
    uint32_t c = 0;
    for (size_t k = 0; k < 4; ++k) {
      // Takes the most significant byte first in either byte order, so the shift below builds the
      // value the same way for both. One to three bytes left over at the end are dropped.
      const auto b = static_cast<unsigned char>(bytes[i + (big_endian ? k : 3 - k)]);
      c = c << 8 | b;
    }
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) c = text::kReplacementCharacter;
    text::append_utf8(out, static_cast<char32_t>(c));
  }
}

// The value of the encoding that an XML declaration at the start names.
std::string_view declared_encoding(std::string_view xml) {
  if (!starts(xml, 0, "<?xml")) return {};
  const std::string_view declaration = xml.substr(0, xml.find("?>"));
  size_t at = declaration.find("encoding");
  if (at == std::string_view::npos) return {};
  // XML allows either kind of quote; the closing one must be the same as the opening one.
  at = declaration.find_first_of("\"'", at);
  if (at == std::string_view::npos) return {};
  const size_t end = declaration.find(declaration[at], at + 1);
  if (end == std::string_view::npos) return {};
  return declaration.substr(at + 1, end - at - 1);
}

}  // namespace

bool ChildScanner::next(ScannedNode& node) {
  // A failure is final: at_ stays where it was and later calls return false too. Callers therefore
  // have to look at failed() after the loop to tell broken markup from the end of the content.
  if (failed_ || at_ >= text_.size()) return false;
  node = ScannedNode{};
  // Text up to the next tag is returned as a node of its own, with is_element false, so that
  // callers can keep it or pass over it.
  if (text_[at_] != '<') {
    const size_t open = text_.find('<', at_);
    const size_t end = open == std::string_view::npos ? text_.size() : open;
    node.whole = text_.substr(at_, end - at_);
    at_ = end;
    return true;
  }
  size_t end;
  if (starts(text_, at_, "</")) return fail();  // an end tag of no child of ours
  if (starts(text_, at_, "<!") || starts(text_, at_, "<?")) {
    end = other_markup_end(text_, at_);
    if (end != std::string_view::npos) node.whole = text_.substr(at_, end - at_);
  } else {
    end = scan_element(text_, at_, node);
  }
  if (end == std::string_view::npos) return fail();
  at_ = end;
  return true;
}

bool scan_root(std::string_view document, ScannedNode& root) {
  size_t at = starts(document, 0, "\xEF\xBB\xBF") ? 3 : 0;
  for (;;) {
    at = document.find('<', at);
    if (at == std::string_view::npos) return false;
    size_t end;
    // Has to come before the general "<!" case, because other_markup_end knows no document types
    // and would give npos.
    if (starts(document, at, "<!DOCTYPE")) {
      end = doctype_end(document, at);
    } else if (starts(document, at, "<!") || starts(document, at, "<?")) {
      end = other_markup_end(document, at);
    } else {
      return scan_element(document, at, root) != std::string_view::npos;
    }
    if (end == std::string_view::npos) return false;
    at = end;
  }
}

bool convert_to_utf8(std::string_view xml, std::string& utf8) {
  if (xml.size() < 4) return false;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(xml[i]); };
  std::string out;
  const std::string_view bytes = xml;
  // The order of the tests matters. The UTF-32 mark FF FE 00 00 begins with the UTF-16 mark FF FE,
  // and "<" 00 00 00 begins like UTF-16 "<" 00, so the four-byte forms are tried first. Byte-order
  // marks are cut off; text recognised by its "<" alone is converted from its first byte.
  if (b(0) == 0 && b(1) == 0 && b(2) == 0xFE && b(3) == 0xFF) {
    append_utf32(out, bytes.substr(4), true);
  } else if (b(0) == 0xFF && b(1) == 0xFE && b(2) == 0 && b(3) == 0) {
    append_utf32(out, bytes.substr(4), false);
  } else if (b(0) == 0xFE && b(1) == 0xFF) {
    append_code_units(out, bytes.substr(2), true);
  } else if (b(0) == 0xFF && b(1) == 0xFE) {
    append_code_units(out, bytes.substr(2), false);
  } else if (b(0) == 0 && b(1) == 0 && b(2) == 0 && b(3) == '<') {
    append_utf32(out, bytes, true);
  } else if (b(0) == '<' && b(1) == 0 && b(2) == 0 && b(3) == 0) {
    append_utf32(out, bytes, false);
  } else if (b(0) == 0 && b(1) == '<') {
    append_code_units(out, bytes, true);
  } else if (b(0) == '<' && b(1) == 0) {
    append_code_units(out, bytes, false);
  } else {
    const std::string_view encoding = declared_encoding(bytes);
    if (!equal_ascii_ignoring_case(encoding, "iso-8859-1") && !equal_ascii_ignoring_case(encoding, "latin1")) {
      return false;
    }
    // Each ISO-8859-1 byte is its own code point: E9 becomes U+00E9, written as C3 A9. The cast
    // keeps bytes from 0x80 up from turning negative.
    for (const char c : bytes) text::append_utf8(out, static_cast<unsigned char>(c));
  }
  // Assigned only after all input has been read, so xml may be a view of utf8 itself. The XML
  // declaration is carried over unchanged and may still name the old encoding, so the result
  // should be parsed as UTF-8 explicitly, as parse_xml_in_place does.
  utf8 = std::move(out);
  return true;
}

pugi::xml_node Fragment::parse(const ScannedNode& node, std::string& error) {
  // The tree of the previous parse has its strings in this buffer, so nodes obtained earlier from
  // the same Fragment must not be used after this line.
  buffer_.assign(node.whole);
  return load(error);
}

pugi::xml_node Fragment::parse_start_tag(const ScannedNode& node, std::string& error) {
  buffer_.assign(node.start_tag);
  // Closes the tag on itself, <row r="3"> becoming <row r="3"/>, since a start tag without its end
  // tag would not parse.
  if (!node.empty_element) buffer_.insert(buffer_.size() - 1, "/");
  return load(error);
}

pugi::xml_node Fragment::load(std::string& error) {
  // pugixml does not check that prefixes are bound, so a piece such as <x:row> parses even though
  // its xmlns:x stands on an element outside it.
  if (!parse_xml_in_place(doc_, buffer_, error)) return {};
  const pugi::xml_node element = doc_.document_element();
  if (!element) error = "no element";
  return element;
}

}  // namespace korvane::xlsx

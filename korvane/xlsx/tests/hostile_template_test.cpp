// Templates shaped to break the filler: markup nested far deeper than any
// stack would hold, and the like. Each must open, take a write and save, or
// fail the way a template or a write fails, never end the process.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "korvane/xlsx/document.h"
#include "workbook_fixture.h"

namespace korvane::xlsx {
namespace {

using testing::Fixture;
using testing::MemorySink;
using testing::sheet_xml;

constexpr const char* kXlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

std::string nested(const std::string& name, size_t depth) {
  std::string open = "<" + name + ">";
  std::string close = "</" + name + ">";
  std::string out;
  out.reserve(depth * (open.size() + close.size()));
  for (size_t i = 0; i < depth; ++i) out += open;
  for (size_t i = 0; i < depth; ++i) out += close;
  return out;
}

// How deep the elements named name go in a part.
size_t depth_of(const std::string& xml, const char* name) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_buffer(xml.data(), xml.size()));
  size_t deepest = 0;
  pugi::xml_node node = doc.find_node([&](pugi::xml_node n) { return std::string_view(n.name()) == name; });
  for (; node; node = node.first_child()) ++deepest;
  return deepest;
}

TEST(HostileTemplate, TakesMarkupNestedFarDeeperThanAStackHolds) {
  constexpr size_t kDepth = 200000;
  const std::string deep = nested("deep", kDepth);
  const struct {
    const char* where;
    std::string part;
    std::vector<Part> (*make)(const std::string& deep);
  } cases[] = {
      {"in a cell", "xl/worksheets/sheet1.xml",
       [](const std::string& d) {
         Fixture f;
         f.sheets[0].xml = sheet_xml("<row r=\"2\"><c r=\"B2\"><v>1</v><extLst>" + d + "</extLst></c></row>");
         return f.parts();
       }},
      {"in the sheet outside the cells", "xl/worksheets/sheet1.xml",
       [](const std::string& d) {
         Fixture f;
         f.sheets[0].xml = sheet_xml("", "<extLst>" + d + "</extLst>");
         return f.parts();
       }},
      {"in the shared strings", "xl/sharedStrings.xml",
       [](const std::string& d) {
         Fixture f;
         f.shared_strings = std::string("<sst xmlns=\"") + testing::kMain + "\"><si><t>x</t>" + d + "</si></sst>";
         return f.parts();
       }},
      {"in the content-type list", "[Content_Types].xml",
       [](const std::string& d) {
         std::vector<Part> parts = Fixture().parts();
         for (Part& p : parts) {
           if (p.name == "[Content_Types].xml") p.data.insert(p.data.rfind("</Types>"), d);
         }
         return parts;
       }},
  };
  for (const auto& c : cases) {
    std::vector<Part> parts = c.make(deep);
    std::string error;
    auto document = Document::open_parts(std::move(parts), error);
    ASSERT_TRUE(document) << c.where << ": " << error;
    EXPECT_FALSE(document->set_cell_text("QELD", "A2", "x")) << c.where;
    MemorySink out;
    ASSERT_TRUE(document->write_package(out, kXlsxType)) << c.where;
    EXPECT_EQ(depth_of(out.part(c.part), "deep"), kDepth) << c.where;
  }
}

}  // namespace
}  // namespace korvane::xlsx

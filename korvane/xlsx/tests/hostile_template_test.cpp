// Templates shaped to break the filler: markup nested far deeper than any
// stack would hold, and the like. Each must open, take a write and save, or
// fail the way a template or a write fails, never end the process.
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <random>

#include "korvane/xlsx/document.h"
#include "korvane/xlsx/merged_ranges.h"
#include "korvane/xlsx/worksheet.h"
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

MemorySink saved(Document& document) {
  MemorySink out;
  EXPECT_TRUE(document.write_package(out, kXlsxType));
  return out;
}

// Ids that a damaged part gives to several relationships: the save changes
// the shared-string relationship and drops the calculation chain's, and
// leaves the sheet's own relationship as it was.
TEST(HostileTemplate, RelationshipsThatShareAnIdKeepTheirOwnTargets) {
  Fixture fixture;
  fixture.sheets[0].xml = sheet_xml("<row r=\"2\"><c r=\"A2\"><f>1+1</f><v>2</v></c></row>");
  fixture.shared_strings = std::string("<sst xmlns=\"") + testing::kMain + "\"/>";
  fixture.calc_chain = std::string("<calcChain xmlns=\"") + testing::kMain + "\"><c r=\"A2\" i=\"1\"/></calcChain>";
  std::vector<Part> parts = fixture.parts();
  for (Part& p : parts) {
    if (p.name != "xl/_rels/workbook.xml.rels") continue;
    for (const char* id : {"Id=\"rId3\"", "Id=\"rId4\""}) p.data.replace(p.data.find(id), 9, "Id=\"rId1\"");
    p.data.replace(p.data.find("Target=\"sharedStrings.xml\""), 26, "Target=\"strings/none.xml\"");
  }
  std::string error;
  auto document = Document::open_parts(std::move(parts), error);
  ASSERT_TRUE(document) << error;
  ASSERT_FALSE(document->set_cell_text("QELD", "A2", "first"));
  const MemorySink out = saved(*document);
  const std::string& rels = out.part("xl/_rels/workbook.xml.rels");
  EXPECT_NE(rels.find("Target=\"worksheets/sheet1.xml\""), std::string::npos) << rels;
  EXPECT_NE(rels.find("Target=\"/xl/sharedStrings.xml\""), std::string::npos) << rels;
  EXPECT_EQ(rels.find("calcChain"), std::string::npos) << rels;

  auto again = Document::open_parts(out.as_parts(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_FALSE(again->set_cell_text("QELD", "B2", "second"));
}

// The merged-range index against a plain search of every range, over ranges
// that lie apart, touch, nest in bands and overlap (where the one taken first
// from the top stands).
TEST(HostileTemplate, MergedRangeIndexFindsWhatASearchOfEveryRangeFinds) {
  std::mt19937 rng(12);
  auto pick = [&](uint32_t low, uint32_t high) { return std::uniform_int_distribution<uint32_t>(low, high)(rng); };
  for (int round = 0; round < 40; ++round) {
    const uint32_t rows = round % 2 ? 40 : 2000;
    const uint32_t columns = round % 3 ? 30 : 400;
    std::vector<CellRange> ranges;
    for (uint32_t n = pick(1, 600); n-- > 0;) {
      CellPosition a{pick(1, rows), pick(1, columns)};
      CellPosition b{std::min(rows, a.row + pick(0, round % 4 ? 3 : rows)),
                     std::min(columns, a.column + pick(0, round % 5 ? 3 : columns))};
      ranges.push_back({a, b});
    }
    // What stands: ranges taken from the top row down, in sheet order on one
    // row, each kept unless it overlaps one kept before it.
    std::vector<CellRange> order = ranges;
    std::stable_sort(order.begin(), order.end(),
                     [](const CellRange& x, const CellRange& y) { return x.first.row < y.first.row; });
    std::vector<CellRange> kept;
    for (const CellRange& r : order) {
      const bool overlaps = std::any_of(kept.begin(), kept.end(), [&](const CellRange& k) {
        return k.first.row <= r.last.row && r.first.row <= k.last.row && k.first.column <= r.last.column &&
               r.first.column <= k.last.column;
      });
      if (!overlaps) kept.push_back(r);
    }
    MergedRanges index;
    index.assign(ranges);
    for (int query = 0; query < 3000; ++query) {
      const CellPosition p{pick(1, rows + 1), pick(1, columns + 1)};
      const auto it = std::find_if(kept.begin(), kept.end(), [&](const CellRange& k) { return k.contains(p); });
      const CellRange* found = index.find(p);
      ASSERT_EQ(found != nullptr, it != kept.end()) << "round " << round << " at " << p.row << "," << p.column;
      if (found) {
        EXPECT_EQ(found->first, it->first);
        EXPECT_EQ(found->last, it->last);
      }
    }
  }
}

TEST(HostileTemplate, ColumnStylesTakeTheFirstRangeOverManyOverlappingOnes) {
  std::string cols = "<cols><col min=\"5\" max=\"9\" style=\"2\"/>";
  for (int i = 0; i < 20000; ++i) cols += "<col min=\"1\" max=\"16384\" style=\"" + std::to_string(3 + i % 2) + "\"/>";
  cols += "<col min=\"16385\" max=\"99999999999\" style=\"6\"/></cols>";
  std::string error;
  auto sheet = Worksheet::parse(sheet_xml("", "", cols), error);
  ASSERT_TRUE(sheet) << error;
  std::vector<CellPosition> removed;
  for (uint32_t column : {1u, 5u, 9u, 10u, 16384u}) sheet->set_shared_string({2, column}, 0, removed);
  const std::string out = testing::written(*sheet);
  for (const char* expected : {"<c r=\"A2\" s=\"3\"", "<c r=\"E2\" s=\"2\"", "<c r=\"I2\" s=\"2\"",
                               "<c r=\"J2\" s=\"3\"", "<c r=\"XFD2\" s=\"3\""}) {
    EXPECT_NE(out.find(expected), std::string::npos) << expected;
  }
}

}  // namespace
}  // namespace korvane::xlsx

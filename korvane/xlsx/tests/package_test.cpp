#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "korvane/xlsx/calc_chain.h"
#include "korvane/xlsx/content_types.h"
#include "korvane/xlsx/package.h"
#include "korvane/xlsx/relationships.h"
#include "korvane/xlsx/shared_strings.h"
#include "workbook_fixture.h"

namespace korvane::xlsx {
namespace {

TEST(Package, RecognisesTheSpecialNamesWithoutRegardToCase) {
  Package package({{"[content_types].XML", "types"},
                   {"xl\\SharedStrings.xml", "strings"},
                   {"xl\\worksheets\\Sheet1.xml", "sheet"},
                   {"XL/WORKSHEETS/SHEET1.XML", "duplicate"}});
  ASSERT_TRUE(package.find("[Content_Types].xml"));
  EXPECT_EQ(package.find("[Content_Types].xml")->name, "[Content_Types].xml");
  EXPECT_EQ(package.find("xl/sharedStrings.xml")->name, "xl/sharedStrings.xml");
  EXPECT_EQ(package.find("xl/worksheets/sheet1.xml")->name, "xl/worksheets/Sheet1.xml");
  EXPECT_EQ(package.find("xl/worksheets/sheet1.xml")->data, "sheet");
  size_t count = 0;
  package.for_each([&](const Part&) { ++count; });
  EXPECT_EQ(count, 3u);
  package.remove("XL/sharedstrings.xml");
  EXPECT_FALSE(package.contains("xl/sharedStrings.xml"));
}

TEST(Package, ResolvesRelationshipTargets) {
  const struct {
    const char* source;
    const char* target;
    const char* part;
  } cases[] = {
      {"", "xl/workbook.xml", "xl/workbook.xml"},
      {"xl/workbook.xml", "worksheets/sheet1.xml", "xl/worksheets/sheet1.xml"},
      {"xl/workbook.xml", "/xl/sharedStrings.xml", "xl/sharedStrings.xml"},
      {"xl/workbook.xml", "./styles.xml", "xl/styles.xml"},
      {"xl/worksheets/sheet1.xml", "../drawings/d1.xml", "xl/drawings/d1.xml"},
      {"xl/workbook.xml", "worksheets\\sheet2.xml", "xl/worksheets/sheet2.xml"},
  };
  for (const auto& c : cases) EXPECT_EQ(resolve_target(c.source, c.target), c.part) << c.target;
  EXPECT_FALSE(resolve_target("xl/workbook.xml", "../../x.xml"));
  EXPECT_EQ(relationships_part_name("xl/workbook.xml"), "xl/_rels/workbook.xml.rels");
  EXPECT_EQ(relationships_part_name(""), "_rels/.rels");
}

std::string rels_with_ids(std::initializer_list<const char*> ids) {
  std::string xml = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  for (const char* id : ids) xml += std::string("<Relationship Id=\"") + id + "\" Type=\"t\" Target=\"x\"/>";
  return xml + "</Relationships>";
}

TEST(Relationships, NumbersANewRelationshipAfterTheHighestRid) {
  const struct {
    std::initializer_list<const char*> ids;
    const char* next;
  } cases[] = {
      {{}, "rId1"},
      {{"rId1", "rId2"}, "rId3"},
      {{"rId9", "rId10", "rId2"}, "rId11"},
      {{"rId007"}, "rId8"},
      {{"R1", "rIdx", "rId", "rid5"}, "rId1"},
      {{"rId99999999999999999999999"}, "rId100000000000000000000000"},
  };
  for (const auto& c : cases) {
    Relationships rels;
    std::string error;
    ASSERT_TRUE(rels.parse(rels_with_ids(c.ids), error)) << error;
    EXPECT_EQ(rels.add("type", "/xl/sharedStrings.xml"), c.next);
    EXPECT_TRUE(rels.find_id(c.next));
  }
}

TEST(Relationships, RefusesBrokenParts) {
  for (const char* xml :
       {"<Relationships", "<Other xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>",
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"t\"/></Relationships>"}) {
    Relationships rels;
    std::string error;
    EXPECT_FALSE(rels.parse(xml, error)) << xml;
  }
}

TEST(ContentTypes, AddsOverridesAndDefaultsOnce) {
  ContentTypes types;
  std::string error;
  ASSERT_TRUE(types.parse(
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
      "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
      "<Override PartName=\"/XL/calcChain.xml\" ContentType=\"c\"/><Other keep=\"1\"/></Types>",
      error));
  EXPECT_TRUE(types.has_override("/xl/calcchain.xml"));
  types.remove_override("/xl/calcChain.xml");
  EXPECT_FALSE(types.has_override("/xl/calcChain.xml"));
  types.set_override("/xl/sharedStrings.xml", "s1");
  types.set_override("/xl/sharedStrings.xml", "s2");
  EXPECT_FALSE(types.has_default("BIN"));
  types.add_default("bin", "b");
  EXPECT_TRUE(types.has_default("BIN"));
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(types.to_xml().c_str()));
  EXPECT_EQ(doc.select_nodes("//Override").size(), 1u);
  EXPECT_STREQ(doc.select_node("//Override").node().attribute("ContentType").value(), "s2");
  EXPECT_TRUE(doc.select_node("//Other[@keep='1']"));
  // Defaults stay together, before the overrides.
  EXPECT_STREQ(doc.document_element().first_child().next_sibling().attribute("Extension").value(), "bin");
}

std::string sst(const std::string& attributes, const std::string& items) {
  return std::string("<sst xmlns=\"") + testing::kMain + "\"" + attributes + ">" + items + "</sst>";
}

TEST(SharedStrings, ReusesTheLastEqualPlainItemAndAppendsOtherTexts) {
  SharedStrings table(testing::kMain);
  std::string error;
  ASSERT_TRUE(table.parse(sst(" count=\"10\" uniqueCount=\"4\"",
                              "<si><t>a</t></si><si><r><t>b</t></r></si><si><t>a</t></si>"
                              "<si><t xml:space=\"preserve\"> c</t></si><si><t>b</t><rPh sb=\"0\" eb=\"1\"><t>B</t></rPh></si>"),
                          error));
  EXPECT_EQ(table.add("a"), 2u);
  EXPECT_EQ(table.add(" c"), 3u);
  EXPECT_FALSE(table.changed());
  EXPECT_EQ(table.add("b"), 5u);  // neither the formatted item nor the phonetic one
  EXPECT_EQ(table.add("b"), 5u);
  EXPECT_EQ(table.add(" 12"), 6u);
  EXPECT_EQ(table.add("12"), 7u);
  pugi::xml_document doc;
  const std::string out = testing::written(table);
  ASSERT_TRUE(doc.load_string(out.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << out;
  const pugi::xml_node root = doc.document_element();
  EXPECT_STREQ(root.attribute("count").value(), "13");
  EXPECT_STREQ(root.attribute("uniqueCount").value(), "7");
  const auto items = doc.select_nodes("/sst/si");
  ASSERT_EQ(items.size(), 8u);
  EXPECT_TRUE(items[1].node().child("r"));
  EXPECT_TRUE(items[4].node().child("rPh"));
  EXPECT_STREQ(items[6].node().child("t").attribute("xml:space").value(), "preserve");
  EXPECT_STREQ(items[6].node().child_value("t"), " 12");
  EXPECT_FALSE(items[7].node().child("t").attribute("xml:space"));
}

TEST(SharedStrings, CountsFromTheItemsWhereTheTableHasNoCounts) {
  SharedStrings table(testing::kMain);
  std::string error;
  ASSERT_TRUE(table.parse(sst("", "<si><t>x</t></si><si><t>y</t></si>"), error));
  table.add("z");
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(testing::written(table).c_str()));
  EXPECT_STREQ(doc.document_element().attribute("count").value(), "3");
  EXPECT_STREQ(doc.document_element().attribute("uniqueCount").value(), "3");
}

TEST(SharedStrings, WritesCarriageReturnsAsReferencesAndKeepsTemplateMarkup) {
  SharedStrings table(testing::kMain);
  std::string error;
  ASSERT_TRUE(table.parse(sst("", "<si><t>a&#13;b</t></si><si><t>&lt;&amp;</t></si>"), error));
  EXPECT_EQ(table.add("a\rb"), 0u);
  EXPECT_EQ(table.add("<&"), 1u);
  table.add("x\r\ny");
  const std::string out = testing::written(table);
  EXPECT_NE(out.find("<si><t>a&#xD;b</t></si><si><t>&lt;&amp;</t></si><si><t>x&#xD;\ny</t></si>"), std::string::npos)
      << out;
}

TEST(SharedStrings, FindsEveryTextAgainAcrossGrowthChunksAndARebuiltIndex) {
  SharedStrings table(testing::kMain);
  std::string error;
  ASSERT_TRUE(table.parse(sst("", "<si><t>t0</t></si><si><r><t>rich</t></r></si>"), error));
  // Enough texts to grow every part of the index many times, and long ones
  // that fill chunk after chunk of the added texts.
  std::vector<std::string> texts;
  for (int i = 0; i < 150'000; ++i) texts.push_back("t" + std::to_string(i));
  for (int i = 0; i < 100; ++i) texts.push_back(std::string(30'000, static_cast<char>('a' + i % 26)) + std::to_string(i));
  texts.push_back("");
  auto position = [&](size_t i) { return i == 0 ? 0u : static_cast<uint32_t>(i + 1); };  // after the rich item
  for (size_t i = 0; i < texts.size(); ++i) ASSERT_EQ(table.add(texts[i]), position(i)) << texts[i];
  ASSERT_EQ(table.size(), texts.size() + 1);
  for (size_t i = 0; i < texts.size(); i += 997) EXPECT_EQ(table.add(texts[i]), position(i)) << texts[i];
  table.release_index();  // as the save does
  for (size_t i = 0; i < texts.size(); ++i) {
    ASSERT_EQ(table.plain_text(position(i)), texts[i]);
  }
  EXPECT_EQ(table.plain_text(1), "");
  EXPECT_EQ(table.add(texts[149'999]), position(149'999));
  EXPECT_EQ(table.add(texts.back()), position(texts.size() - 1));
  EXPECT_EQ(table.add("new after the rebuild"), texts.size() + 1);
  EXPECT_EQ(table.add("rich"), texts.size() + 2);  // the rich item is not reused
  const std::string out = testing::written(table);
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(out.c_str()));
  const auto items = doc.select_nodes("/sst/si");
  ASSERT_EQ(items.size(), texts.size() + 3);
  for (size_t i = 0; i < texts.size(); i += 101) {
    EXPECT_EQ(items[position(i)].node().child_value("t"), texts[i]) << i;
  }
  EXPECT_EQ(items[texts.size()].node().child_value("t"), texts.back());
  EXPECT_STREQ(items[texts.size() + 1].node().child_value("t"), "new after the rebuild");
}

TEST(CalcChain, RemovesEntriesAndHandsOnTheSheetId) {
  CalcChain chain;
  std::string error;
  ASSERT_TRUE(chain.parse(std::string("<calcChain xmlns=\"") + testing::kMain +
                              "\"><c r=\"A1\" i=\"1\"/><c r=\"A2\"/><c r=\"B1\" i=\"2\"/><c r=\"A3\" i=\"1\"/></calcChain>",
                          error));
  EXPECT_FALSE(chain.remove(2, {1, 1}));
  EXPECT_TRUE(chain.remove(1, {1, 1}));
  EXPECT_FALSE(chain.empty());
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(chain.to_xml().c_str()));
  EXPECT_STREQ(doc.select_node("//c[@r='A2']").node().attribute("i").value(), "1");
  EXPECT_TRUE(chain.remove(1, {2, 1}));
  EXPECT_TRUE(chain.remove(2, {1, 2}));
  EXPECT_TRUE(chain.remove(1, {3, 1}));
  EXPECT_TRUE(chain.empty());
  EXPECT_FALSE(chain.parse("<calcChain xmlns=\"" + std::string(testing::kMain) + "\"><c r=\"A1\" i=\"x\"/></calcChain>", error));
}

}  // namespace
}  // namespace korvane::xlsx

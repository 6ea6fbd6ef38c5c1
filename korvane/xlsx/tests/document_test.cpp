#include "korvane/xlsx/document.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "korvane/platform/file_bytes.h"
#include "korvane/zip/tests/zip_test_archive.h"
#include "korvane/zip/zip_reader.h"
#include "korvane/zip/zip_writer.h"
#include "workbook_fixture.h"

namespace korvane::xlsx {
namespace {

using testing::Fixture;
using testing::MemorySink;
using testing::sheet_xml;
using zip::ByteSink;
using zip::read_zip;
using zip::ZipPart;
using zip::ZipWriter;
namespace archive = zip::testing;

constexpr const char* kXlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

std::unique_ptr<Document> open_fixture(const Fixture& fixture) {
  std::string error;
  auto document = Document::open_parts(fixture.parts(), error);
  EXPECT_TRUE(document) << error;
  return document;
}

MemorySink saved(Document& document) {
  MemorySink sink;
  EXPECT_TRUE(document.write_package(sink, kXlsxType));
  return sink;
}

pugi::xml_document parsed(const std::string& xml) {
  pugi::xml_document doc;
  EXPECT_TRUE(doc.load_string(xml.c_str(), pugi::parse_default | pugi::parse_ws_pcdata)) << xml;
  return doc;
}

// The text that the cell at reference shows, read through the shared strings.
std::string cell_text(const MemorySink& out, const std::string& sheet_part, const std::string& reference) {
  const auto sheet = parsed(out.part(sheet_part));
  const pugi::xml_node c = sheet.select_node(("//c[@r='" + reference + "']").c_str()).node();
  if (!c || std::string_view(c.attribute("t").value()) != "s") return "<not a text cell>";
  const auto strings = parsed(out.part("xl/sharedStrings.xml"));
  const auto items = strings.select_nodes("/sst/si");
  const size_t index = std::stoul(c.child_value("v"));
  return index < items.size() ? items[index].node().child_value("t") : "<no item>";
}

TEST(DocumentOpen, FailsForEveryUnusablePackage) {
  const struct {
    const char* why;
    void (*spoil)(std::vector<Part>&);
  } cases[] = {
      {"no root relationships", [](std::vector<Part>& p) { std::erase_if(p, [](const Part& x) { return x.name == "_rels/.rels"; }); }},
      {"no workbook part", [](std::vector<Part>& p) { std::erase_if(p, [](const Part& x) { return x.name == "xl/workbook.xml"; }); }},
      {"no office-document relationship", [](std::vector<Part>& p) {
         for (Part& x : p) if (x.name == "_rels/.rels") x.data = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"/>";
       }},
      {"malformed root relationships", [](std::vector<Part>& p) { for (Part& x : p) if (x.name == "_rels/.rels") x.data += "<"; }},
      {"malformed workbook", [](std::vector<Part>& p) { for (Part& x : p) if (x.name == "xl/workbook.xml") x.data.pop_back(); }},
      {"malformed workbook relationships", [](std::vector<Part>& p) { for (Part& x : p) if (x.name == "xl/_rels/workbook.xml.rels") x.data = "<x"; }},
      {"sheetId of the wrong kind", [](std::vector<Part>& p) {
         for (Part& x : p) if (x.name == "xl/workbook.xml") x.data.replace(x.data.find("sheetId=\"1\""), 11, "sheetId=\"a\"");
       }},
      {"malformed styles", [](std::vector<Part>& p) { for (Part& x : p) if (x.name == "xl/styles.xml") x.data = "<styleSheet>"; }},
      {"malformed theme", [](std::vector<Part>& p) { p.push_back({"xl/theme/theme1.xml", "<a:theme"}); }},
      {"malformed calculation chain", [](std::vector<Part>& p) { p.push_back({"xl/calcChain.xml", "<calcChain"}); }},
      {"a sheet without its name", [](std::vector<Part>& p) {
         for (Part& x : p) if (x.name == "xl/workbook.xml") x.data.replace(x.data.find("name=\"QELD\""), 11, "");
       }},
  };
  for (const auto& c : cases) {
    std::vector<Part> parts = Fixture().parts();
    c.spoil(parts);
    std::string error;
    EXPECT_FALSE(Document::open_parts(std::move(parts), error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

// Each part that the open reads, with markup in its place: an attribute of a
// number or truth-value kind that holds something else fails the open; the
// forms that programs write (signs, blanks, exponents, percentages) pass.
struct AttributeCase {
  const char* part;  // "workbook", "styles", "theme" or "calcChain"
  std::string markup;
  bool opens;
};

std::vector<Part> with_markup(const AttributeCase& c) {
  Fixture fixture;
  const std::string main = std::string(" xmlns=\"") + testing::kMain + "\"";
  if (std::string_view(c.part) == "styles") fixture.styles = "<styleSheet" + main + ">" + c.markup + "</styleSheet>";
  if (std::string_view(c.part) == "calcChain") fixture.calc_chain = "<calcChain" + main + ">" + c.markup + "</calcChain>";
  std::vector<Part> parts = fixture.parts();
  if (std::string_view(c.part) == "theme") {
    parts.push_back({"xl/theme/theme1.xml",
                     "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"T\">"
                     "<a:themeElements>" + c.markup + "</a:themeElements></a:theme>"});
  }
  if (std::string_view(c.part) == "workbook") {
    for (Part& p : parts) {
      if (p.name == "xl/workbook.xml") p.data.insert(p.data.find("<sheets>"), c.markup);
    }
  }
  return parts;
}

class DocumentOpenAttributes : public ::testing::TestWithParam<AttributeCase> {};

TEST_P(DocumentOpenAttributes, RefusesValuesOfTheWrongKind) {
  std::string error;
  const auto document = Document::open_parts(with_markup(GetParam()), error);
  EXPECT_EQ(document != nullptr, GetParam().opens) << GetParam().markup << ": " << error;
}

INSTANTIATE_TEST_SUITE_P(
    Parts, DocumentOpenAttributes,
    ::testing::Values(
        AttributeCase{"styles", "<cellXfs count=\"1\"><xf numFmtId=\"abc\" fontId=\"0\"/></cellXfs>", false},
        AttributeCase{"styles", "<cellXfs count=\"one\"><xf numFmtId=\"0\"/></cellXfs>", false},
        AttributeCase{"styles", "<fonts count=\"1\"><font><sz val=\"11pt\"/></font></fonts>", false},
        AttributeCase{"styles", "<fonts count=\"1\"><font><b val=\"maybe\"/></font></fonts>", false},
        AttributeCase{"styles", "<cellXfs><xf applyFont=\"yes\"/></cellXfs>", false},
        AttributeCase{"styles", "<cellXfs><xf fontId=\"-1\"/></cellXfs>", false},
        AttributeCase{"styles", "<cellXfs><xf fontId=\"4294967296\"/></cellXfs>", false},
        AttributeCase{"styles", "<cellXfs><xf fontId=\"\"/></cellXfs>", false},
        AttributeCase{"styles", "<fills><fill><patternFill><fgColor rgb=\"FFGG0000\"/></patternFill></fill></fills>", false},
        AttributeCase{"styles", "<dxfs count=\"1\"><dxf><font><color theme=\"1\" tint=\"dark\"/></font></dxf></dxfs>", false},
        AttributeCase{"styles",
                      "<numFmts count=\" 1 \"><numFmt numFmtId=\"+164\" formatCode=\"0.0\"/></numFmts>"
                      "<fonts count=\"1\" x14ac:knownFonts=\"yes\" xmlns:x14ac=\"urn:x\"><font><b/><i val=\"True\"/>"
                      "<sz val=\"10.5\"/><color rgb=\"FF000000\" tint=\"-0.25E0\"/><family val=\"2\"/></font></fonts>"
                      "<cellXfs count=\"1\"><xf numFmtId=\"164\" applyFont=\"true\" applyFill=\"0\"><alignment "
                      "wrapText=\"1\" relativeIndent=\"-1\"/></xf></cellXfs><x:ext xmlns:x=\"urn:x\" count=\"many\"/>",
                      true},
        AttributeCase{"theme", "<a:clrScheme name=\"c\"><a:dk1><a:srgbClr val=\"black\"/></a:dk1></a:clrScheme>", false},
        AttributeCase{"theme", "<a:fmtScheme><a:fillStyleLst><a:gradFill><a:lin ang=\"wide\"/></a:gradFill></a:fillStyleLst></a:fmtScheme>", false},
        AttributeCase{"theme", "<a:fmtScheme><a:lnStyleLst><a:ln w=\"thin\"/></a:lnStyleLst></a:fmtScheme>", false},
        AttributeCase{"theme",
                      "<a:clrScheme name=\"c\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"000000\"/></a:dk1>"
                      "<a:accent1><a:srgbClr val=\"4472c4\"><a:lumMod val=\"75000\"/><a:alpha val=\"50%\"/></a:srgbClr>"
                      "</a:accent1></a:clrScheme><a:fontScheme name=\"f\"><a:majorFont><a:latin typeface=\"Calibri\" "
                      "panose=\"020F0302020204030204\"/></a:majorFont></a:fontScheme><a:fmtScheme><a:fillStyleLst>"
                      "<a:gradFill rotWithShape=\"1\"><a:gsLst><a:gs pos=\"0\"/></a:gsLst><a:lin ang=\"5400000\" "
                      "scaled=\"0\"/></a:gradFill></a:fillStyleLst><a:effectStyleLst><a:effectStyle><a:effectLst>"
                      "<a:outerShdw blurRad=\"57150\" dist=\"19050\" dir=\"5400000\" algn=\"ctr\"/></a:effectLst>"
                      "</a:effectStyle></a:effectStyleLst></a:fmtScheme>",
                      true},
        AttributeCase{"workbook", "<bookViews><workbookView activeTab=\"first\"/></bookViews>", false},
        AttributeCase{"workbook", "<workbookPr date1904=\"no\"/>", false},
        AttributeCase{"workbook", "<calcPr calcId=\"x1\"/>", false},
        AttributeCase{"workbook",
                      "<fileVersion appName=\"xl\" lastEdited=\"7\" rupBuild=\"27425\"/><workbookPr date1904=\"false\" "
                      "defaultThemeVersion=\"166925\"/><bookViews><workbookView xWindow=\"-120\" yWindow=\"-120\" "
                      "windowWidth=\"29040\" windowHeight=\"15840\" activeTab=\"0\"/></bookViews>",
                      true},
        AttributeCase{"calcChain", "<c r=\"A1\" i=\"1\" l=\"maybe\"/>", false},
        AttributeCase{"calcChain", "<c r=\"A1\" i=\"one\"/>", false},
        AttributeCase{"calcChain", "<c r=\"A1\" i=\"1\" l=\"1\" s=\"0\"/>", true}));

// Without a readable content-type list the template opens, and the save
// writes one that names every part whose type the relationships show.
TEST(DocumentOpen, OpensWithoutAUsableContentTypeListAndSavesANewOne) {
  const char* const lists[] = {nullptr, "<Types", "<Types xmlns=\"urn:other\"/>"};
  for (const char* list : lists) {
    Fixture fixture;
    fixture.sheets.push_back({"Chart", "<chartsheet/>", "chartsheets", "chartsheet"});
    fixture.extra_parts = {{"xl/media/image1.PNG", "png"}, {"docProps/core.xml", "<coreProperties/>"}};
    std::vector<Part> parts = fixture.parts();
    std::erase_if(parts, [](const Part& x) { return x.name == "[Content_Types].xml"; });
    if (list) parts.push_back({"[Content_Types].xml", list});
    for (Part& x : parts) {
      if (x.name == "_rels/.rels") {
        x.data.insert(x.data.find("</Relationships>"),
                      "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/"
                      "relationships/metadata/core-properties\" Target=\"docProps/core.xml\"/>");
      }
    }
    std::string error;
    auto document = Document::open_parts(parts, error);
    ASSERT_TRUE(document) << (list ? list : "no list") << ": " << error;
    EXPECT_FALSE(document->set_cell_text("QELD", "A2", "x"));
    const MemorySink out = saved(*document);
    const auto types = parsed(out.part("[Content_Types].xml"));
    auto type_of = [&](const std::string& query) {
      return std::string(types.select_node(query.c_str()).node().attribute("ContentType").value());
    };
    const std::string ns = "application/vnd.openxmlformats-officedocument.";
    EXPECT_EQ(type_of("/Types/Default[@Extension='rels']"), "application/vnd.openxmlformats-package.relationships+xml");
    EXPECT_EQ(type_of("/Types/Default[@Extension='xml']"), "application/xml");
    EXPECT_EQ(type_of("/Types/Default[@Extension='PNG']"), "image/png");
    EXPECT_EQ(type_of("/Types/Override[@PartName='/xl/workbook.xml']"), kXlsxType);
    EXPECT_EQ(type_of("/Types/Override[@PartName='/xl/worksheets/sheet1.xml']"), ns + "spreadsheetml.worksheet+xml");
    EXPECT_EQ(type_of("/Types/Override[@PartName='/xl/chartsheets/sheet2.xml']"), ns + "spreadsheetml.chartsheet+xml");
    EXPECT_EQ(type_of("/Types/Override[@PartName='/xl/styles.xml']"), ns + "spreadsheetml.styles+xml");
    EXPECT_EQ(type_of("/Types/Override[@PartName='/xl/sharedStrings.xml']"), ns + "spreadsheetml.sharedStrings+xml");
    EXPECT_EQ(type_of("/Types/Override[@PartName='/docProps/core.xml']"),
              "application/vnd.openxmlformats-package.core-properties+xml");
    EXPECT_EQ(types.select_nodes("/Types/Override").size(), 6u);
    EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A2"), "x");
  }
}

class StringSink : public ByteSink {
 public:
  bool write(std::string_view data) override {
    bytes += data;
    return true;
  }
  std::string bytes;
};

std::string zipped(const std::vector<Part>& parts) {
  StringSink sink;
  ZipWriter zip(sink);
  for (const Part& p : parts) zip.add_entry(p.name, p.data);
  zip.finish();
  return sink.bytes;
}

TEST(DocumentOpen, RefusesCompoundFilesAndNonArchives) {
  std::string error;
  EXPECT_TRUE(Document::open_bytes(zipped(Fixture().parts()), error)) << error;
  std::string compound("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  compound.resize(4096, '\0');
  EXPECT_FALSE(Document::open_bytes(compound, error));
  // A sound workbook archive with the eight bytes inside a stored part.
  std::vector<archive::TestEntry> entries;
  for (const Part& p : Fixture().parts()) entries.push_back(archive::stored(p.name, p.data));
  EXPECT_TRUE(Document::open_bytes(archive::build_archive(entries).bytes, error)) << error;
  entries.push_back(archive::stored("xl/embeddings/old.bin", compound));
  EXPECT_FALSE(Document::open_bytes(archive::build_archive(entries).bytes, error));
  EXPECT_FALSE(Document::open_bytes("a,b,c\n1,2,3\n", error));
  EXPECT_FALSE(Document::open_bytes("", error));
}

TEST(DocumentWrite, RefusesWritesThatCannotLandAndChangesNothing) {
  Fixture fixture;
  fixture.sheets.push_back({"Chart", "<chartsheet/>", "chartsheets", "chartsheet"});
  fixture.sheets.push_back({"Broken", "<worksheet"});
  auto document = open_fixture(fixture);
  const struct {
    const char* sheet;
    const char* reference;
  } cases[] = {{"Nope", "A1"},  {"Chart", "A1"},     {"Broken", "A1"},   {"Broken", "B2"},
               {"QELD", "XFE2"}, {"QELD", "A1048577"}, {"QELD", "2A"},     {"QELD", ""},
               {"QELD", "A0"},   {"QELD", "$A$1"}};
  for (const auto& c : cases) {
    EXPECT_TRUE(document->set_cell_text(c.sheet, c.reference, "x")) << c.sheet << " " << c.reference;
  }
  const MemorySink out = saved(*document);
  for (const Part& part : fixture.parts()) {
    if (part.name == "[Content_Types].xml") continue;
    EXPECT_EQ(out.part(part.name), part.data) << part.name;
  }
  EXPECT_FALSE(out.has("xl/sharedStrings.xml"));
}

TEST(DocumentWrite, FindsTheSheetWithoutRegardToCaseAndOnlyWithItsPart) {
  Fixture fixture;
  fixture.sheets = {{"Other", sheet_xml("")}, {"qeld", sheet_xml("")}};
  std::vector<Part> parts = fixture.parts();
  std::string open_error;
  auto document = Document::open_parts(parts, open_error);
  ASSERT_TRUE(document) << open_error;
  EXPECT_FALSE(document->set_cell_text("QELD", "XFD1048576", "last"));
  const MemorySink out = saved(*document);
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet2.xml", "XFD1048576"), "last");

  // A sheet listed but without its part is not found.
  std::erase_if(parts, [](const Part& p) { return p.name == "xl/worksheets/sheet2.xml"; });
  std::string error;
  auto without = Document::open_parts(parts, error);
  ASSERT_TRUE(without);
  EXPECT_TRUE(without->set_cell_text("QELD", "A2", "x"));
}

TEST(DocumentWrite, GivesATemplateWithoutSharedStringsTheirPartTypeAndRelationship) {
  auto document = open_fixture(Fixture());
  EXPECT_FALSE(document->set_cell_text("QELD", "A2", " 12"));
  EXPECT_FALSE(document->set_cell_text("QELD", "B2", "12"));
  EXPECT_FALSE(document->set_cell_text("QELD", "C2", "12"));
  const MemorySink out = saved(*document);
  ASSERT_TRUE(out.has("xl/sharedStrings.xml"));
  const auto types = parsed(out.part("[Content_Types].xml"));
  EXPECT_STREQ(types.select_node("//Override[@PartName='/xl/sharedStrings.xml']").node().attribute("ContentType").value(),
               "application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml");
  EXPECT_STREQ(types.select_node("//Override[@PartName='/xl/workbook.xml']").node().attribute("ContentType").value(), kXlsxType);
  EXPECT_STREQ(types.select_node("//Default[@Extension='bin']").node().attribute("ContentType").value(),
               "application/vnd.ms-office.vbaProject");
  const auto rels = parsed(out.part("xl/_rels/workbook.xml.rels"));
  const pugi::xml_node rel = rels.select_node(
      "//Relationship[@Type='http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings']").node();
  EXPECT_STREQ(rel.attribute("Id").value(), "rId3");
  EXPECT_STREQ(rel.attribute("Target").value(), "/xl/sharedStrings.xml");
  const auto strings = parsed(out.part("xl/sharedStrings.xml"));
  EXPECT_EQ(strings.select_nodes("/sst/si").size(), 2u);
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A2"), " 12");
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "C2"), "12");
  EXPECT_EQ(out.order.front(), "[Content_Types].xml");
  // Parts written from memory begin with the declaration; the others are copies.
  for (const char* name : {"[Content_Types].xml", "xl/_rels/workbook.xml.rels", "xl/worksheets/sheet1.xml",
                           "xl/sharedStrings.xml"}) {
    EXPECT_EQ(out.part(name).rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u) << name;
  }
  for (const Part& part : Fixture().parts()) {
    if (part.name == "xl/styles.xml" || part.name == "xl/workbook.xml" || part.name == "_rels/.rels") {
      EXPECT_EQ(out.part(part.name), part.data);
    }
  }

  // The output opens again, and its table takes further texts.
  std::string error;
  auto again = Document::open_parts(out.as_parts(), error);
  ASSERT_TRUE(again) << error;
  EXPECT_FALSE(again->set_cell_text("QELD", "D2", "12"));
  EXPECT_FALSE(again->set_cell_text("QELD", "E2", "new"));
  const MemorySink second = saved(*again);
  EXPECT_EQ(parsed(second.part("xl/sharedStrings.xml")).select_nodes("/sst/si").size(), 3u);
  EXPECT_EQ(parsed(second.part("xl/_rels/workbook.xml.rels")).select_nodes("//Relationship").size(), 3u);
}

// A range takes its fields in its top-left cell, the one that readers show,
// also where its reference names another corner first.
TEST(DocumentWrite, FillsMergedRangesInTheirTopLeftCellAndKeepsTheLastText) {
  const struct {
    const char* range;
    std::vector<const char*> cells;
    const char* top_left;
  } cases[] = {
      {"B2:D3", {"B2", "C2", "D2", "B3", "C3", "D3"}, "B2"},
      {"F3:E2", {"F3", "E2", "F2", "E3"}, "E2"},
      {"A5:B4", {"A5", "B4", "A4"}, "A4"},
  };
  for (const auto& c : cases) {
    Fixture fixture;
    fixture.sheets[0].xml =
        sheet_xml("", std::string("<mergeCells count=\"1\"><mergeCell ref=\"") + c.range + "\"/></mergeCells>");
    auto document = open_fixture(fixture);
    for (const char* ref : c.cells) EXPECT_FALSE(document->set_cell_text("QELD", ref, std::string("t") + ref));
    const MemorySink out = saved(*document);
    EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", c.top_left), std::string("t") + c.cells.back()) << c.range;
    EXPECT_EQ(parsed(out.part("xl/worksheets/sheet1.xml")).select_nodes("//c").size(), 1u) << c.range;
  }
}

TEST(DocumentWrite, DropsTheCalculationChainWithItsLastEntry) {
  Fixture fixture;
  fixture.sheets[0].xml = sheet_xml("<row r=\"2\"><c r=\"A2\"><f>1+1</f><v>2</v></c><c r=\"B2\"><f>2+2</f><v>4</v></c></row>");
  fixture.calc_chain = std::string("<calcChain xmlns=\"") + testing::kMain + "\"><c r=\"A2\" i=\"1\"/><c r=\"B2\"/></calcChain>";
  auto document = open_fixture(fixture);
  EXPECT_FALSE(document->set_cell_text("QELD", "A2", "a"));
  MemorySink out = saved(*document);
  ASSERT_TRUE(out.has("xl/calcChain.xml"));
  const auto chain = parsed(out.part("xl/calcChain.xml"));
  EXPECT_EQ(chain.select_nodes("//c").size(), 1u);
  EXPECT_STREQ(chain.select_node("//c").node().attribute("i").value(), "1");

  EXPECT_FALSE(document->set_cell_text("QELD", "B2", "b"));
  out = saved(*document);
  EXPECT_FALSE(out.has("xl/calcChain.xml"));
  EXPECT_FALSE(parsed(out.part("[Content_Types].xml")).select_node("//Override[@PartName='/xl/calcChain.xml']"));
  EXPECT_EQ(out.part("xl/_rels/workbook.xml.rels").find("calcChain"), std::string::npos);
  EXPECT_EQ(out.part("xl/worksheets/sheet1.xml").find("<f>"), std::string::npos);
}

// Texts that writes are expected to bring (the run names them a few fields
// ahead), named or not, change nothing that the writes leave.
TEST(DocumentWrite, WritesLandInTheirOrderWhateverTextsWereExpected) {
  Fixture fixture;
  fixture.sheets[0].xml =
      sheet_xml("<row r=\"9\"><c r=\"A9\"><f>1+1</f><v>2</v></c></row>",
                "<mergeCells count=\"1\"><mergeCell ref=\"B2:C3\"/></mergeCells>");
  fixture.calc_chain = std::string("<calcChain xmlns=\"") + testing::kMain + "\"><c r=\"A9\" i=\"1\"/></calcChain>";
  auto document = open_fixture(fixture);
  std::vector<std::string> order;  // texts in the order of their first write
  auto write = [&](const char* ref, const std::string& text) {
    EXPECT_FALSE(document->set_cell_text("QELD", ref, text)) << ref;
    if (std::find(order.begin(), order.end(), text) == order.end()) order.push_back(text);
  };
  document->expect_text("expected before the table was read");
  for (int i = 0; i < 40; ++i) {
    document->expect_text("a" + std::to_string(i + 3));
    document->expect_text(i % 3 ? "never written" : "needs _x0041_ escaping\x01");
    write("A2", "a" + std::to_string(i));
    write(i % 2 ? "C3" : "B2", "merged " + std::to_string(i));
    write("D2", "same");
    EXPECT_TRUE(document->set_cell_text("QELD", "A0", "refused"));
    EXPECT_TRUE(document->set_cell_text("Missing", "A2", "refused"));
    if (i == 25) write("A9", "over the formula");
  }
  const MemorySink out = saved(*document);
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A2"), "a39");
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "B2"), "merged 39");
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "D2"), "same");
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A9"), "over the formula");
  EXPECT_FALSE(out.has("xl/calcChain.xml"));
  const pugi::xml_document strings = parsed(out.part("xl/sharedStrings.xml"));
  const auto items = strings.select_nodes("/sst/si");
  ASSERT_EQ(items.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) EXPECT_EQ(items[i].node().child_value("t"), order[i]) << i;
  // Writes after a save wait their turn as well.
  write("E2", "after the save");
  EXPECT_EQ(cell_text(saved(*document), "xl/worksheets/sheet1.xml", "E2"), "after the save");
}

TEST(DocumentWrite, ReusesTheTemplatesItemsAndMovesNoIndexOfOtherCells) {
  Fixture fixture;
  fixture.shared_strings = std::string("<sst xmlns=\"") + testing::kMain +
                           "\" count=\"2\" uniqueCount=\"2\"><si><t>kept</t></si><si><t>same</t></si></sst>";
  fixture.sheets[0].xml = sheet_xml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
  auto document = open_fixture(fixture);
  EXPECT_FALSE(document->set_cell_text("QELD", "A2", "same"));
  EXPECT_FALSE(document->set_cell_text("QELD", "B2", "other"));
  EXPECT_FALSE(document->set_cell_text("QELD", "C2", "other"));
  const MemorySink out = saved(*document);
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A1"), "kept");
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A2"), "same");
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "C2"), "other");
  EXPECT_EQ(parsed(out.part("xl/sharedStrings.xml")).select_nodes("/sst/si").size(), 3u);
  // The relationship and override were there already: nothing added.
  EXPECT_EQ(parsed(out.part("xl/_rels/workbook.xml.rels")).select_nodes("//Relationship").size(), 3u);
}

TEST(DocumentWrite, KeepsEveryCharacterOfAFieldAndWritesWellFormedParts) {
  auto document = open_fixture(Fixture());
  const std::string text = "a\rb\r\nc\x01_x0041_<&>\"\t";
  EXPECT_FALSE(document->set_cell_text("QELD", "A2", text));
  const MemorySink out = saved(*document);
  const std::string& strings = out.part("xl/sharedStrings.xml");
  EXPECT_NE(strings.find("a&#xD;b&#xD;\nc_x0001__x005F_x0041_&lt;&amp;&gt;\"\t"), std::string::npos) << strings;
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A2"), "a\rb\r\nc_x0001__x005F_x0041_<&>\"\t");
}

std::string replaced_all(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

TEST(DocumentWrite, ReadsStrictPartsAsTheirTransitionalEquivalents) {
  std::vector<Part> parts = Fixture().parts();
  for (Part& part : parts) {
    part.data = replaced_all(part.data, "http://schemas.openxmlformats.org/spreadsheetml/2006/main",
                             "http://purl.oclc.org/ooxml/spreadsheetml/main");
    part.data = replaced_all(part.data, "http://schemas.openxmlformats.org/officeDocument/2006/relationships",
                             "http://purl.oclc.org/ooxml/officeDocument/relationships");
  }
  std::string error;
  auto document = Document::open_parts(parts, error);
  ASSERT_TRUE(document) << error;
  EXPECT_FALSE(document->set_cell_text("QELD", "A2", "strict"));
  const MemorySink out = saved(*document);
  EXPECT_NE(out.part("xl/_rels/workbook.xml.rels")
                .find("Type=\"http://purl.oclc.org/ooxml/officeDocument/relationships/sharedStrings\""),
            std::string::npos);
  EXPECT_NE(out.part("xl/sharedStrings.xml").find("<sst xmlns=\"http://purl.oclc.org/ooxml/spreadsheetml/main\""),
            std::string::npos);
  EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A2"), "strict");
}

TEST(DocumentWrite, UsesTheSharedStringPartThatTheWorkbookNames) {
  Fixture fixture;
  fixture.shared_strings = std::string("<sst xmlns=\"") + testing::kMain + "\"><si><t>first</t></si></sst>";
  fixture.sheets[0].xml = sheet_xml("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>");
  std::vector<Part> parts = fixture.parts();
  for (Part& part : parts) {
    if (part.name == "xl/sharedStrings.xml") part.name = "xl/strings.xml";
    part.data = replaced_all(part.data, "Target=\"sharedStrings.xml\"", "Target=\"strings.xml\"");
    part.data = replaced_all(part.data, "/xl/sharedStrings.xml", "/xl/strings.xml");
  }
  std::string error;
  auto document = Document::open_parts(parts, error);
  ASSERT_TRUE(document) << error;
  EXPECT_FALSE(document->set_cell_text("QELD", "B1", "second"));
  const MemorySink out = saved(*document);
  EXPECT_FALSE(out.has("xl/sharedStrings.xml"));
  EXPECT_EQ(parsed(out.part("xl/strings.xml")).select_nodes("/sst/si").size(), 2u);
  EXPECT_EQ(out.part("xl/_rels/workbook.xml.rels"), parts[parts.size() - 2].data);
}

TEST(DocumentWrite, KeepsTheSpecialPartNamesInTheirOwnCase) {
  Fixture fixture;
  fixture.shared_strings = std::string("<sst xmlns=\"") + testing::kMain + "\"/>";
  std::vector<Part> parts = fixture.parts();
  for (Part& part : parts) {
    if (part.name == "xl/sharedStrings.xml") part.name = "XL\\SHAREDSTRINGS.XML";
    if (part.name == "[Content_Types].xml") part.name = "[content_types].xml";
  }
  std::string error;
  auto document = Document::open_parts(parts, error);
  ASSERT_TRUE(document) << error;
  EXPECT_FALSE(document->set_cell_text("QELD", "A1", "x"));
  const MemorySink out = saved(*document);
  EXPECT_TRUE(out.has("[Content_Types].xml"));
  EXPECT_TRUE(out.has("xl/sharedStrings.xml"));
  EXPECT_EQ(out.parts.size(), parts.size());
}

class DocumentSave : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("korvane_save_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  std::string path(const std::string& name) const { return (folder_ / name).string(); }
  std::string write_template(const std::string& name) const {
    std::ofstream(path(name), std::ios::binary) << zipped(Fixture().parts());
    return path(name);
  }

  std::filesystem::path folder_;
};

TEST_F(DocumentSave, AcceptsTheWorkbookExtensionsAndRefusesOthersBeforeCreatingAnything) {
  const std::string source = write_template("template.xlsx");
  auto document = Document::open(source);
  ASSERT_TRUE(document);
  EXPECT_FALSE(document->set_cell_text("QELD", "A2", "x"));
  const struct {
    const char* name;
    const char* error;
    const char* workbook_type;
  } cases[] = {
      {"out.XLSX", nullptr, kXlsxType},
      {"out.xltm", nullptr, "application/vnd.ms-excel.template.macroEnabled.main+xml"},
      {"out.xls", "unsupported workbook file format", nullptr},
      {"out.csv", "unsupported workbook file format", nullptr},
      {"out", "unsupported workbook file format", nullptr},
  };
  for (const auto& c : cases) {
    const auto result = document->save(path(c.name));
    if (!c.error) {
      ASSERT_FALSE(result) << *result;
      auto reopened = Document::open(path(c.name));
      ASSERT_TRUE(reopened) << c.name;
      MemorySink out = saved(*reopened);
      EXPECT_EQ(cell_text(out, "xl/worksheets/sheet1.xml", "A2"), "x");
      std::string error;
      const auto bytes = platform::read_file_bytes(path(c.name));
      ASSERT_TRUE(bytes);
      const auto parts = read_zip(*bytes, error);
      ASSERT_TRUE(parts) << error;
      for (const ZipPart& part : *parts) {
        if (part.name != "[Content_Types].xml") continue;
        const auto types = parsed(part.data);
        EXPECT_STREQ(types.select_node("//Override[@PartName='/xl/workbook.xml']").node().attribute("ContentType").value(),
                     c.workbook_type);
      }
    } else {
      ASSERT_TRUE(result) << c.name;
      EXPECT_EQ(*result, c.error);
      EXPECT_FALSE(std::filesystem::exists(path(c.name))) << c.name;
    }
  }
}

TEST_F(DocumentSave, ChecksThePathLengthInBytes) {
  auto document = Document::open(write_template("t.xlsx"));
  ASSERT_TRUE(document);
  std::string base = path("");
  const auto named = [&](size_t length) {
    std::string p = base + std::string(length - base.size() - 5, 'n') + ".xlsx";
    EXPECT_EQ(p.size(), length);
    return p;
  };
  EXPECT_FALSE(document->save(named(207)));
  EXPECT_TRUE(std::filesystem::exists(named(207)));
  EXPECT_EQ(document->save(named(208)), "file path length exceeds maximum limit");
  EXPECT_FALSE(std::filesystem::exists(named(208)));
}

TEST_F(DocumentSave, ReplacesTheTemplateWhenItIsTheOutputAndKeepsFilesOnFailure) {
  const std::string source = write_template("same.xlsx");
  auto document = Document::open(source);
  ASSERT_TRUE(document);
  EXPECT_FALSE(document->set_cell_text("QELD", "B7", "filled"));
  EXPECT_FALSE(document->save(source));
  document->close();
  document->close();
  auto reopened = Document::open(source);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(cell_text(saved(*reopened), "xl/worksheets/sheet1.xml", "B7"), "filled");

  // A directory in the way: the open error, and the directory is as it was.
  std::filesystem::create_directories(path("taken.xlsx"));
  const auto result = reopened->save(path("taken.xlsx"));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->rfind("open ", 0), 0u) << *result;
  EXPECT_TRUE(std::filesystem::is_directory(path("taken.xlsx")));
  // A missing folder.
  const auto missing = reopened->save(path("no/such/folder.xlsx"));
  ASSERT_TRUE(missing);
  EXPECT_EQ(missing->rfind("open ", 0), 0u) << *missing;
}

TEST_F(DocumentSave, OpenFailsForMissingAndNonWorkbookFiles) {
  EXPECT_FALSE(Document::open(path("missing.xlsx")));
  std::ofstream(path("text.xlsx")) << "just some text\n";
  EXPECT_FALSE(Document::open(path("text.xlsx")));
  std::ofstream(path("old.xls"), std::ios::binary) << std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) << std::string(504, '\0');
  EXPECT_FALSE(Document::open(path("old.xls")));
}

}  // namespace
}  // namespace korvane::xlsx

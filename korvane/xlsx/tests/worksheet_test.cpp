/*
 * Exercises Worksheet in a round trip: sheet XML is parsed, shared-string items are written to
 * cells, and the result is serialised and parsed again. parse_ok() supplies the sheet, set()
 * performs a write, and Output keeps the serialised text beside its DOM, so a test can compare
 * exact markup or query by XPath. An Output is a snapshot taken when it is constructed, so the
 * writes under test must come before it. Tests share no sheet; each builds its own from literal
 * XML.
 */
#include "korvane/xlsx/worksheet.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "workbook_fixture.h"

namespace korvane::xlsx {
namespace {

using testing::sheet_xml;
using testing::written;

// A failed parse is recorded with its message but does not end the test, and the null pointer is
// still returned. That is why many tests assert on the sheet before they dereference it.
std::unique_ptr<Worksheet> parse_ok(const std::string& xml) {
  std::string error;
  auto sheet = Worksheet::parse(xml, error);
  EXPECT_TRUE(sheet) << error;
  return sheet;
}

// The result is dereferenced unchecked, so this takes only references that are known to parse,
// such as the literals here.
CellPosition at(const char* reference) { return *parse_cell_reference(reference); }

// The target is resolved through write_target() first, so a write into a merged range lands on the
// range's first cell. The item shows up in the output as the number in the v element of a cell of
// type s. The result lists the cells that lost a formula through this write, and is empty when
// none did.
std::vector<CellPosition> set(Worksheet& sheet, const char* reference, uint32_t item) {
  std::vector<CellPosition> removed;
  sheet.set_shared_string(sheet.write_target(at(reference)), item, removed);
  return removed;
}

// The output parsed back, which also proves it well-formed.
struct Output {
  // The text is serialised in the initialiser list because the body loads the DOM from it. EXPECT
  // is used since the ASSERT macros return from the function, which GoogleTest does not support in
  // a constructor.
  explicit Output(const Worksheet& sheet) : text(written(sheet)) {
    const auto result = doc.load_string(text.c_str());
    EXPECT_TRUE(result) << result.description() << "\n" << text;
  }
  // Gives a null node when no cell has the reference. pugixml reads a null node as empty strings
  // and false, so a missing cell fails a value check instead of crashing. The query matches the
  // bare name c, so cells with a namespace prefix are not found this way.
  pugi::xml_node cell(const std::string& reference) const {
    return doc.select_node(("//c[@r='" + reference + "']").c_str()).node();
  }
  std::string text;
  pugi::xml_document doc;
};

// The limits are tested one step past the last valid position: a sheet ends at row 1048576 and
// column XFD, so 1048577 and XFE are the first that must be refused. References are strict too:
// the absolute form with dollars is no cell reference here.
TEST(WorksheetParse, RefusesPartsThatAreNoValidWorksheet) {
  const struct {
    const char* why;
    std::string xml;
  } cases[] = {
      {"malformed", "<worksheet xmlns=\"x\"><sheetData>"},
      {"not a worksheet", "<chartsheet xmlns=\"" + std::string(testing::kMain) + "\"/>"},
      {"foreign namespace", "<worksheet xmlns=\"urn:other\"><sheetData/></worksheet>"},
      {"row 0", sheet_xml("<row r=\"0\"/>")},
      {"row beyond the sheet", sheet_xml("<row r=\"1048577\"/>")},
      {"row not a number", sheet_xml("<row r=\"x\"/>")},
      {"cell row 0", sheet_xml("<row r=\"1\"><c r=\"A0\"><v>1</v></c></row>")},
      {"cell beyond XFD", sheet_xml("<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>")},
      {"cell with a dollar", sheet_xml("<row r=\"2\"><c r=\"$B$2\"><v>1</v></c></row>")},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so that a message left by one case cannot satisfy the check of the
    // next.
    std::string error;
    EXPECT_FALSE(Worksheet::parse(c.xml, error)) << c.why;
    EXPECT_FALSE(error.empty()) << c.why;
  }
}

// Sheets that parse but are irregular are filled. Each cell goes to the
// place its own reference names, the last of cells that name one place
// counts, rows of one number are one row with the first one's attributes, and
// other elements of sheetData stay before the row that followed them.
TEST(WorksheetParse, TakesIrregularSheetsAsReadersDo) {
  // In the first case the cell without a reference follows B3, so it takes column C, but in row 2
  // of its enclosing element: C2. In the case of two rows numbered 2, the later A2 wins with value
  // 2, ht stays from the first row and hidden of the second is lost. An empty later cell does not
  // displace an earlier value. A row nested in a foreign element is no row of the sheet, so the
  // row 9 inside bar is carried along as plain markup.
  const struct {
    const char* why;
    std::string rows;
    const char* write;  // a cell that the test writes item 7 to, or nullptr
    // The exact text expected between the sheetData tags, so attribute order, dropped span hints
    // and omitted empty rows all count.
    std::string written;
  } cases[] = {
      {"cell in another row", "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B3\"><v>2</v></c><c><v>3</v></c></row>",
       "B4", "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\"><v>3</v></c></row><row r=\"3\"><c r=\"B3\"><v>2</v></c></row>"
             "<row r=\"4\"><c r=\"B4\" t=\"s\"><v>7</v></c></row>"},
      {"cells of one place in several rows",
       "<row r=\"2\"><c r=\"B3\"><v>1</v></c></row><row r=\"3\" spans=\"2:2\" ht=\"9\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><v>3</v></c></row>"
       "<row r=\"4\"><c r=\"B3\"><v>4</v></c></row>",
       nullptr, "<row r=\"3\" ht=\"9\"><c r=\"A3\"><v>2</v></c><c r=\"B3\"><v>4</v></c></row>"},
      {"two rows of one number",
       "<row r=\"2\" ht=\"30\" spans=\"1:3\"><c r=\"A2\"><v>1</v></c><c r=\"C2\"><v>3</v></c></row><row r=\"3\"><c r=\"A3\"><v>5</v></c></row>"
       "<row r=\"2\" hidden=\"1\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>4</v></c><extLst/></row>",
       "D2", "<row r=\"2\" ht=\"30\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>4</v></c><c r=\"C2\"><v>3</v></c>"
             "<c r=\"D2\" t=\"s\"><v>7</v></c><extLst/></row><row r=\"3\"><c r=\"A3\"><v>5</v></c></row>"},
      {"two cells of one reference", "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"A2\"><v>2</v></c><c><v>3</v></c></row>",
       nullptr, "<row r=\"2\"><c r=\"A2\"><v>2</v></c><c r=\"B2\"><v>3</v></c></row>"},
      {"two cells of one reference, the later one empty", "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"A2\"/></row>",
       nullptr, "<row r=\"2\"><c r=\"A2\"><v>1</v></c></row>"},
      {"elements sheetData does not know",
       "<foo/><row r=\"3\"><c r=\"A3\"><v>1</v></c></row><x:bar xmlns:x=\"urn:x\"><row r=\"9\"/></x:bar><row r=\"5\"/><baz/>",
       "A4", "<foo/><row r=\"3\"><c r=\"A3\"><v>1</v></c></row><row r=\"4\"><c r=\"A4\" t=\"s\"><v>7</v></c></row>"
             "<x:bar xmlns:x=\"urn:x\"><row r=\"9\"/></x:bar><baz/>"},
  };
  for (const auto& c : cases) {
    auto sheet = parse_ok(sheet_xml(c.rows));
    ASSERT_TRUE(sheet) << c.why;
    // Cases without a write show that the rearrangement comes from reading and writing back alone.
    if (c.write) set(*sheet, c.write, 7);
    const Output out(*sheet);
    // 11 is the length of the sheetData start tag, so begin is the first character after it.
    const size_t begin = out.text.find("<sheetData>") + 11;
    EXPECT_EQ(out.text.substr(begin, out.text.find("</sheetData>") - begin), c.written) << c.why;
  }
}

// A row element may hold cells of other rows beyond the number of columns.
TEST(WorksheetParse, TakesARowElementThatHoldsMoreCellsThanARowHas) {
  std::string rows = "<row r=\"1\">";
  // These are 70000 cells in one row element, more than the 16384 columns of a sheet, and each
  // belongs to a different row.
  for (int r = 2; r <= 70001; ++r) rows += "<c r=\"B" + std::to_string(r) + "\"><v>" + std::to_string(r) + "</v></c>";
  // The only cell that belongs to the enclosing row comes last, after all the cells that must move
  // elsewhere.
  rows += "<c r=\"A1\"><v>1</v></c></row>";
  auto sheet = parse_ok(sheet_xml(rows));
  ASSERT_TRUE(sheet);
  set(*sheet, "C70001", 7);
  const Output out(*sheet);
  // Row 1 and rows 2 to 70001 make 70001 rows. The cells are the 70000 in column B, A1 and the
  // written C70001, which makes 70002.
  EXPECT_EQ(out.doc.select_nodes("//row").size(), 70001u);
  EXPECT_EQ(out.doc.select_nodes("//c").size(), 70002u);
  EXPECT_STREQ(out.cell("A1").child_value("v"), "1");
  // Row 65540 is past what 16 bits can count, so a position cut to that width would show here as a
  // wrong value.
  EXPECT_STREQ(out.cell("B65540").child_value("v"), "65540");
  EXPECT_STREQ(out.doc.select_node("//row[@r='70001']").node().last_child().attribute("r").value(), "C70001");
}

// Rows and cells are found by following the nesting of tags alone, so that
// markup that hides tags (quoted values, comments, CDATA sections, processing
// instructions, a document type) must not mislead it; UTF-16 parts read alike.
TEST(WorksheetParse, FindsRowsAndCellsThroughMarkupThatHidesTags) {
  // Only rows 1 and 2 and cells A1 and B1 are real. The others sit in a comment, a CDATA section
  // or a processing instruction, and the attribute values contain a closing bracket or an apparent
  // end of tag. Row 2 has no cells but survives through its height.
  const std::string rows =
      "<!-- <row r=\"9\"><c r=\"A9\"/></row> -->"
      "<row r=\"1\" x:note=\"a>b/&gt;\" xmlns:x=\"urn:x\"><c r=\"A1\" t=\"inlineStr\"><is><t><![CDATA[</c></row><row r=\"8\">]]></t></is></c>"
      "<?keep <c r=\"B1\"/> ?><c r='B1' x:q='\"/>'><v>2</v></c></row>"
      "<row r=\"2\" ht=\"20\" customHeight=\"1\"/>";
  // What sheet_xml() puts before the worksheet tag is cut off, because a document may have only
  // one XML declaration and it must come first. The entity value adds one more row tag that must
  // not be counted. The string_view looks into a temporary, which lives until the end of the full
  // expression.
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE worksheet [<!ENTITY e \"<row>\">]>" +
                    sheet_xml(rows).substr(std::string_view(sheet_xml(rows)).find("<worksheet"));
  std::string declared_utf16 = xml;
  declared_utf16.replace(xml.find("UTF-8"), 5, "UTF-16");
  // The byte order mark for little-endian UTF-16. Each character therefore follows as its low byte
  // and then a zero byte.
  std::string utf16 = "\xFF\xFE";
  for (unsigned char c : declared_utf16) {
    utf16 += static_cast<char>(c);
    utf16 += '\0';  // the text is ASCII
  }
  for (const std::string& part : {xml, utf16}) {
    auto sheet = parse_ok(part);
    ASSERT_TRUE(sheet);
    set(*sheet, "C1", 7);
    const Output out(*sheet);
    EXPECT_EQ(out.doc.select_nodes("//row").size(), 2u) << out.text;
    // The CDATA content must come back as text, with the tags inside it neither interpreted nor
    // lost.
    EXPECT_STREQ(out.cell("A1").child("is").child_value("t"), "</c></row><row r=\"8\">");
    EXPECT_STREQ(out.cell("B1").child_value("v"), "2");
    EXPECT_STREQ(out.cell("C1").child_value("v"), "7");
    EXPECT_FALSE(out.cell("A9")) << out.text;
  }
  // In turn: a row never closed, a quote never closed, an end tag without a start, a comment never
  // closed, and an end tag of another name. Each must be refused, not read up to a guessed end.
  for (const char* broken : {"<row r=\"1\"><c r=\"A1\"><v>1</v></c>", "<row r=\"1\"><c r=\"A1\" t=\"x></c></row>",
                             "</row>", "<row r=\"1\"><c r=\"A1\"><!-- never closed </c></row>",
                             "<row r=\"1\"><c r=\"A1\"><v>1</x></c></row>"}) {
    std::string error;
    EXPECT_FALSE(Worksheet::parse(sheet_xml(broken), error)) << broken;
  }
}

// A part that declares itself Latin-1, in any case of the name, is read as
// such and written again as UTF-8.
TEST(WorksheetParse, ReadsAPartDeclaredLatin1) {
  for (const char* encoding : {"ISO-8859-1", "iso-8859-1", "Latin1"}) {
    // E9 is e with an acute accent in Latin-1. Followed by an ASCII character it is not valid
    // UTF-8, so the test depends on the declared encoding being honoured. In UTF-8 the same letter
    // is C3 A9.
    std::string xml = sheet_xml("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>caf\xE9</t></is></c></row>");
    xml.replace(xml.find("UTF-8"), 5, encoding);
    auto sheet = parse_ok(xml);
    ASSERT_TRUE(sheet) << encoding;
    set(*sheet, "B1", 0);
    const Output out(*sheet);
    EXPECT_STREQ(out.cell("A1").child("is").child_value("t"), "caf\xC3\xA9") << encoding;
  }
}

TEST(WorksheetWrite, KeepsTheMarkupAroundTheRowsInItsPlace) {
  const std::string before =
      "<sheetPr codeName=\"Q\"/><dimension ref=\"A1:C3\"/>"
      "<sheetViews><sheetView workbookViewId=\"0\"><selection activeCell=\"B2\"/></sheetView></sheetViews>"
      "<cols><col min=\"1\" max=\"1\" width=\"12\" customWidth=\"1\"/></cols>";
  const std::string after =
      "<mergeCells count=\"1\"><mergeCell ref=\"E5:F6\"/></mergeCells>"
      "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\" header=\"0.3\" footer=\"0.3\"/>"
      "<extLst><ext uri=\"{ABC}\" xmlns:x14=\"urn:x14\"><x14:thing a=\"&amp;&#xD;\"/></ext></extLst>";
  std::string xml = sheet_xml("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>", after, before);
  // The 11 characters replaced include the space after the name. The new text ends in a space as
  // well, so the attributes that sheet_xml() wrote still follow correctly.
  xml.replace(xml.find("<worksheet "), 11,
              "<worksheet xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" "
              "mc:Ignorable=\"x14ac\" xmlns:x14ac=\"urn:x14ac\" ");
  auto sheet = parse_ok(xml);
  set(*sheet, "B2", 0);
  const Output out(*sheet);
  // Searching backwards from position 0 can match only at the start, so this tests that the text
  // begins with the declaration.
  EXPECT_EQ(out.text.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n", 0), 0u);
  const size_t rows = out.text.find("<sheetData>");
  ASSERT_NE(rows, std::string::npos);
  EXPECT_NE(out.text.find("mc:Ignorable=\"x14ac\""), std::string::npos);
  // The markup is compared as one string, which works because the dimension A1:C3 already covers
  // B2. A write outside that range would change the ref and break the match.
  EXPECT_NE(out.text.find(before), std::string::npos);
  EXPECT_LT(out.text.find(before), rows);
  EXPECT_NE(out.text.find("</sheetData><mergeCells"), std::string::npos);
  // The carriage return must stay a character reference: a literal one in an attribute value turns
  // into a space when XML is read.
  EXPECT_NE(out.text.find("<x14:thing a=\"&amp;&#xD;\"/>"), std::string::npos);
  EXPECT_NE(out.text.find("<c r=\"A1\"><v>7</v></c>"), std::string::npos);
  EXPECT_NE(out.text.find("<c r=\"B2\" t=\"s\"><v>0</v></c>"), std::string::npos);
}

TEST(WorksheetWrite, CreatesRowsAndCellsInOrderWhereverTheyAreWritten) {
  auto sheet = parse_ok(sheet_xml("<row r=\"3\"><c r=\"C3\"><v>1</v></c></row><row r=\"50\" ht=\"9\" customHeight=\"1\"/>"));
  // The writes are out of order on purpose. They need new rows before, between and after the
  // existing ones, cells on both sides of C3, and a cell to the left of one just created (B9 after
  // E9).
  for (const char* ref : {"E9", "A2", "B3", "D3", "A3", "C60", "B9"}) set(*sheet, ref, 1);
  const Output out(*sheet);
  std::vector<std::string> order;
  for (const auto& x : out.doc.select_nodes("//c")) order.push_back(x.node().attribute("r").value());
  EXPECT_EQ(order, (std::vector<std::string>{"A2", "A3", "B3", "C3", "D3", "B9", "E9", "C60"}));
  // Row 50 has no cells, but its height is reason enough to keep it.
  EXPECT_TRUE(out.doc.select_node("//row[@r='50'][@ht='9']"));
}

TEST(WorksheetWrite, KeepsRowOrderAcrossManyInsertsBeforeExistingRows) {
  auto sheet = parse_ok(sheet_xml("<row r=\"5000\"><c r=\"A5000\"><v>1</v></c></row>"));
  // Going downwards puts each new row before all the existing ones. The counter is unsigned, but
  // the loop stops at 0 before it could wrap.
  for (uint32_t row = 4999; row >= 1; --row) {
    std::vector<CellPosition> removed;
    sheet->set_shared_string({row, 1 + row % 3}, row, removed);
  }
  for (uint32_t row = 1; row < 5000; row += 7) {
    std::vector<CellPosition> removed;
    sheet->set_shared_string({row, 9}, row, removed);
  }
  const Output out(*sheet);
  uint32_t previous = 0;
  size_t count = 0;
  for (const auto& x : out.doc.select_nodes("//row")) {
    const uint32_t r = x.node().attribute("r").as_uint();
    // Strictly greater, so a row written twice fails as well as one out of order.
    ASSERT_GT(r, previous);
    previous = r;
    ++count;
  }
  // 4999 rows were created and row 5000 came from the template.
  EXPECT_EQ(count, 5000u);
  EXPECT_STREQ(out.cell("I8").child_value("v"), "8");
}

TEST(WorksheetWrite, KeepsEveryCellWhenRowsGrowInTurn) {
  auto sheet = parse_ok(sheet_xml("<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\"><v>3</v></c></row>"));
  // Rows 2 and 3 take cells by turns, right to left, so that each outgrows its room again and again.
  for (uint32_t column = 300; column >= 2; --column) {
    for (uint32_t row : {3u, 2u}) {
      std::vector<CellPosition> removed;
      sheet->set_shared_string({row, column}, row * 1000 + column, removed);
    }
  }
  const Output out(*sheet);
  for (uint32_t row : {2u, 3u}) {
    std::vector<uint32_t> values;
    for (const auto& x : out.doc.select_nodes(("//row[@r='" + std::to_string(row) + "']/c").c_str())) {
      values.push_back(x.node().select_node("v").node().text().as_uint());
    }
    ASSERT_EQ(values.size(), row == 2 ? 300u : 299u);
    if (row == 2) {
      EXPECT_EQ(values[0], 1u);
    }
    // In row 2 index i is column i + 1, because A2 comes first; in row 3 it is column i + 2. Index
    // 1 of row 2 is thus column 2 with value 2002, and index 0 of row 3 is column 2 with value
    // 3002.
    for (size_t i = (row == 2 ? 1 : 0); i < values.size(); ++i) {
      EXPECT_EQ(values[i], row * 1000 + i + (row == 2 ? 1 : 2)) << row << " " << i;
    }
  }
}

// A cell that exists keeps its own style, even when it was empty like B3. A new cell takes the
// style of its row, else of its column, else none: C2 gets 5 from the row although column C has 7.
// Where column ranges overlap the first counts, so D3 gets 7 and not 9. Style 0 is the default and
// is not written, which is why A3 has no s attribute.
TEST(WorksheetWrite, AppliesTheStyleRule) {
  const std::string cols =
      "<cols><col min=\"2\" max=\"4\" style=\"7\"/><col min=\"4\" max=\"6\" style=\"9\"/>"
      "<col min=\"7\" max=\"7\" width=\"3\"/></cols>";
  auto sheet = parse_ok(sheet_xml(
      "<row r=\"2\" s=\"5\" customFormat=\"1\"><c r=\"A2\" s=\"3\"><v>1</v></c></row>"
      "<row r=\"3\"><c r=\"A3\" s=\"0\"><v>1</v></c><c r=\"B3\" s=\"4\"/></row>",
      "", cols));
  for (const char* ref : {"A2", "C2", "B3", "D3", "F3", "G3", "A3", "A4"}) set(*sheet, ref, 0);
  const Output out(*sheet);
  const struct {
    const char* ref;
    const char* style;
  } expected[] = {{"A2", "3"}, {"C2", "5"}, {"B3", "4"}, {"D3", "7"},
                  {"F3", "9"}, {"G3", ""},  {"A3", ""},  {"A4", ""}};
  for (const auto& e : expected) {
    const pugi::xml_node c = out.cell(e.ref);
    ASSERT_TRUE(c) << e.ref;
    EXPECT_STREQ(c.attribute("s").value(), e.style) << e.ref;
    EXPECT_STREQ(c.attribute("t").value(), "s") << e.ref;
  }
}

TEST(WorksheetWrite, RemovesFormulasButBesideValueMetadata) {
  auto sheet = parse_ok(sheet_xml(
      "<row r=\"2\"><c r=\"A2\" t=\"str\" cm=\"1\"><f>1&amp;1</f><v>11</v></c>"
      "<c r=\"B2\" vm=\"1\"><f>IMAGE(1)</f><v>0</v></c>"
      "<c r=\"C2\" t=\"inlineStr\" ph=\"1\" x:custom=\"k\" xmlns:x=\"urn:x\"><is><t>old</t></is><extLst><ext uri=\"u\"/></extLst></c></row>"));
  // Only a formula that was really removed is reported. B2 keeps its formula because of its vm
  // attribute, and C2 had an inline string but no formula, so both report nothing.
  EXPECT_EQ(set(*sheet, "A2", 4), (std::vector<CellPosition>{at("A2")}));
  EXPECT_TRUE(set(*sheet, "B2", 5).empty());
  EXPECT_TRUE(set(*sheet, "C2", 6).empty());
  const Output out(*sheet);
  const pugi::xml_node a2 = out.cell("A2");
  EXPECT_FALSE(a2.child("f"));
  // The cm attribute goes together with the formula, while vm on B2 stays.
  EXPECT_FALSE(a2.attribute("cm"));
  EXPECT_STREQ(a2.attribute("t").value(), "s");
  EXPECT_STREQ(a2.child_value("v"), "4");
  const pugi::xml_node b2 = out.cell("B2");
  EXPECT_STREQ(b2.child_value("f"), "IMAGE(1)");
  EXPECT_TRUE(b2.attribute("vm"));
  EXPECT_STREQ(b2.child_value("v"), "5");
  const pugi::xml_node c2 = out.cell("C2");
  EXPECT_FALSE(c2.child("is"));
  // Attributes and the extension list that have nothing to do with the old value outlive the
  // write, foreign ones included.
  EXPECT_STREQ(c2.attribute("ph").value(), "1");
  EXPECT_STREQ(c2.attribute("x:custom").value(), "k");
  EXPECT_TRUE(c2.child("extLst"));
  EXPECT_STREQ(c2.child_value("v"), "6");
  // Element order within the cell: value before the extension list.
  EXPECT_STREQ(c2.first_child().name(), "v");
}

TEST(WorksheetWrite, ASharedFormulasMasterTakesTheSharingCellsFormulasAlong) {
  // Two groups of shared formulas: A3 holds the text for A4 and A5, and C3 for C4. The sharing
  // cells carry only the group number in si, so they would have no formula to refer to once their
  // master's is gone.
  const std::string rows =
      "<row r=\"3\"><c r=\"A3\"><f t=\"shared\" ref=\"A3:A5\" si=\"0\">B3*2</f><v>2</v></c>"
      "<c r=\"C3\"><f t=\"shared\" ref=\"C3:C4\" si=\"1\">D3</f><v>0</v></c></row>"
      "<row r=\"4\"><c r=\"A4\" cm=\"1\"><f t=\"shared\" si=\"0\"/><v>4</v></c>"
      "<c r=\"C4\"><f t=\"shared\" si=\"1\"/><v>0</v></c></row>"
      "<row r=\"5\"><c r=\"A5\"><f t=\"shared\" si=\"0\"/><v>6</v></c></row>";
  auto sheet = parse_ok(sheet_xml(rows));
  // A sharing cell alone: only its own formula goes.
  EXPECT_EQ(set(*sheet, "C4", 1), (std::vector<CellPosition>{at("C4")}));
  auto removed = set(*sheet, "A3", 0);
  EXPECT_EQ(removed, (std::vector<CellPosition>{at("A3"), at("A4"), at("A5")}));
  const Output out(*sheet);
  for (const char* ref : {"A3", "A4", "A5", "C4"}) EXPECT_FALSE(out.cell(ref).child("f")) << ref;
  // The sharing cells lose the formula but keep their last value; only the written A3 gets a new
  // one.
  EXPECT_STREQ(out.cell("A4").child_value("v"), "4");
  EXPECT_FALSE(out.cell("A4").attribute("cm"));
  EXPECT_STREQ(out.cell("A5").child_value("v"), "6");
  // Group 1 is untouched by the write to group 0, and its master stays although C4 has left it.
  EXPECT_STREQ(out.cell("C3").child_value("f"), "D3");
}

TEST(WorksheetWrite, LeavesOutEmptyRowsAndCells) {
  auto sheet = parse_ok(sheet_xml(
      "<row r=\"1\"/><row r=\"2\"><c r=\"A2\"/><c r=\"B2\"><v>1</v></c><c r=\"C2\" s=\"2\"/></row>"
      "<row r=\"4\" hidden=\"1\"/>"));
  set(*sheet, "A9", 0);
  const Output out(*sheet);
  // A row or cell goes only when it carries nothing. C2 has no value but a style, and row 4 has no
  // cells but is hidden, so both stay.
  EXPECT_FALSE(out.doc.select_node("//row[@r='1']"));
  EXPECT_FALSE(out.cell("A2"));
  EXPECT_TRUE(out.cell("B2"));
  EXPECT_TRUE(out.cell("C2"));
  EXPECT_TRUE(out.doc.select_node("//row[@r='4'][@hidden='1']"));
}

TEST(WorksheetWrite, GivesTemplateCellsWithoutReferenceTheirOwn) {
  // The reference c02 is accepted in lower case with a leading zero and means C2. The cell after
  // it becomes D2, the row without a number follows row 2 as row 3, and its first cell becomes A3.
  auto sheet = parse_ok(sheet_xml(
      "<row r=\"2\" spans=\"3:4\"><c r=\"c02\"><v>1</v></c><c><v>2</v></c></row><row><c><v>3</v></c></row>"));
  set(*sheet, "B2", 0);
  const Output out(*sheet);
  EXPECT_STREQ(out.cell("C2").child_value("v"), "1");
  EXPECT_STREQ(out.cell("D2").child_value("v"), "2");
  EXPECT_STREQ(out.cell("A3").child_value("v"), "3");
  // The row's span hint no longer fits its cells and is dropped.
  EXPECT_FALSE(out.doc.select_node("//row[@r='2']").node().attribute("spans"));
}

TEST(WorksheetMerges, RedirectWritesToTheFirstCellAndPassOverBrokenRanges) {
  auto sheet = parse_ok(sheet_xml(
      "", "<mergeCells count=\"6\"><mergeCell ref=\"B2:D3\"/><mergeCell ref=\"\"/><mergeCell/>"
          "<mergeCell ref=\"A:A\"/><mergeCell ref=\"F9\"/><mergeCell ref=\"H4:G1\"/></mergeCells>"));
  for (const char* ref : {"B2", "C2", "D2", "B3", "C3", "D3"}) EXPECT_EQ(sheet->write_target(at(ref)), at("B2")) << ref;
  // A2 would be redirected if A:A were taken as a range, and F9 is a merge of one cell that leads
  // to itself. The others lie just outside B2:D3.
  for (const char* ref : {"A1", "E2", "B4", "A2", "F9", "F8"}) EXPECT_EQ(sheet->write_target(at(ref)), at(ref)) << ref;
  // A range with its corners reversed is put in order: H4:G1 covers G1 to H4, so its first cell is
  // G1.
  EXPECT_EQ(sheet->write_target(at("H4")), at("G1"));
}

TEST(WorksheetWrite, UsesTheSheetsOwnPrefixAndStrictNamespace) {
  // A prefix of any length: a long one is written like a short one.
  for (const std::string& x : {std::string("x"), std::string(300, 'p')}) {
    const std::string xml =
        "<" + x + ":worksheet xmlns:" + x + "=\"http://purl.oclc.org/ooxml/spreadsheetml/main\"><" + x + ":sheetData><" +
        x + ":row r=\"1\"><" + x + ":c r=\"A1\"><" + x + ":f>1</" + x + ":f><" + x + ":v>1</" + x + ":v></" + x +
        ":c></" + x + ":row></" + x + ":sheetData></" + x + ":worksheet>";
    auto sheet = parse_ok(xml);
    // One removed formula shows that the prefixed f element was recognised.
    EXPECT_EQ(set(*sheet, "A1", 3).size(), 1u);
    set(*sheet, "B1", 2);
    const std::string out = written(*sheet);
    const std::string p = "<" + x + ":";
    const std::string e = "</" + x + ":";
    // Both cells are matched in a single string, which also proves that A1 has no formula left and
    // that nothing stands between the cells. The text is searched because cell() finds unprefixed
    // names only.
    EXPECT_NE(out.find(p + "row r=\"1\">" + p + "c r=\"A1\" t=\"s\">" + p + "v>3" + e + "v>" + e + "c>" + p +
                       "c r=\"B1\" t=\"s\">" + p + "v>2" + e + "v>" + e + "c>" + e + "row>"),
              std::string::npos)
        << out;
  }
}

TEST(WorksheetWrite, AddsSheetDataWhereTheTemplateHasNone) {
  // The order of elements in a worksheet is fixed, so the new sheetData must go after the
  // dimension and before the page margins, not simply at the end.
  auto sheet = parse_ok(std::string("<worksheet xmlns=\"") + testing::kMain +
                        "\"><dimension ref=\"A1\"/><pageMargins left=\"1\"/></worksheet>");
  set(*sheet, "A1", 0);
  const std::string out = written(*sheet);
  EXPECT_NE(out.find("<dimension ref=\"A1\"/><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row></sheetData><pageMargins"),
            std::string::npos)
      << out;
}

// The declared used range grows to cover written cells, so that readers
// that trust it (streaming readers) see every written row; it never shrinks,
// and a sheet without one, or with one that names no range, is left so.
TEST(WorksheetWrite, DimensionGrowsToCoverWrittenCells) {
  // With A1:D1, writing B2 and C5 extends the rows to 5 while column D still bounds the right
  // side, which gives A1:D5. Writing A1 moves the start of C3:D4 and keeps its end. A single-cell
  // range that already covers the write stays in its short form.
  const struct {
    const char* before;
    std::vector<const char*> writes;
    const char* expected;
  } cases[] = {
      {"<dimension ref=\"A1:D1\"/>", {"B2", "C5"}, "<dimension ref=\"A1:D5\"/>"},
      {"<dimension ref=\"A1\"/>", {"F7"}, "<dimension ref=\"A1:F7\"/>"},
      {"<dimension ref=\"B2:E9\"/>", {"C3", "D4"}, "<dimension ref=\"B2:E9\"/>"},
      {"<dimension ref=\"C3:D4\"/>", {"A1"}, "<dimension ref=\"A1:D4\"/>"},
      {"<dimension ref=\"C3\"/>", {"C3"}, "<dimension ref=\"C3\"/>"},
      {"<dimension ref=\"\"/>", {"B2"}, "<dimension ref=\"\"/>"},
      {"", {"B2"}, "<sheetData>"},
  };
  for (const auto& c : cases) {
    auto sheet = parse_ok(sheet_xml("", "", c.before));
    for (const char* reference : c.writes) set(*sheet, reference, 0);
    const Output out(*sheet);
    EXPECT_NE(out.text.find(std::string(c.expected)), std::string::npos) << c.before << "\n" << out.text;
    // For the sheet without a dimension the expected text matches regardless, so this is the check
    // that none was added.
    if (!*c.before) {
      EXPECT_EQ(out.text.find("dimension"), std::string::npos) << out.text;
    }
  }
}

}  // namespace
}  // namespace korvane::xlsx

#include <gtest/gtest.h>

#include <string>

#include "korvane/xlsx/case_fold.h"
#include "korvane/xlsx/xml_text.h"

namespace korvane::xlsx {
namespace {

TEST(EncodeCellText, CutsLongTextsToTheByteLimitOnACharacterBoundary) {
  std::string storage;
  EXPECT_EQ(encode_cell_text(std::string(40000, 'x'), storage), std::string(32767, 'x'));
  // 32,766 letters and a two-byte character: the character does not fit whole.
  const std::string text = std::string(32766, 'x') + "\xC3\xA9" + "tail";
  EXPECT_EQ(encode_cell_text(text, storage), std::string(32766, 'x'));
  EXPECT_EQ(encode_cell_text(std::string(32767, 'y'), storage), std::string(32767, 'y'));
}

TEST(EncodeCellText, EscapesWhatXmlCannotHoldAndTheFormatsOwnEscapes) {
  std::string storage;  // one for every case, as a run has
  const struct {
    std::string input;
    std::string stored;
  } cases[] = {
      {"plain text", "plain text"},
      {"tab\there\nline\rcr", "tab\there\nline\rcr"},
      {std::string("nul\0x", 5), "nul_x0000_x"},
      {"bell\x07", "bell_x0007_"},
      {"\x1F", "_x001F_"},
      {"\xEF\xBF\xBE", "_xFFFE_"},
      {"_x0041_", "_x005F_x0041_"},
      {"a_X00e9_b", "a_x005F_X00e9_b"},
      {"_x004_", "_x004_"},
      {"_x00G1_", "_x00G1_"},
      {"__x0041__", "__x005F_x0041__"},
      {"\xFF" "a", "\xEF\xBF\xBD" "a"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
  };
  for (const auto& c : cases) EXPECT_EQ(encode_cell_text(c.input, storage), c.stored) << c.input;
}

// Long runs of plain text are looked at eight bytes at a time: a character
// to escape, or a byte that is no printable ASCII, is found at any place of
// such a word, and the bytes around it pass unchanged.
TEST(EncodeCellText, FindsWhatToEscapeAtEveryPlaceOfALongText) {
  const struct {
    std::string inner;
    std::string stored;
  } cases[] = {{"\x1F", "_x001F_"}, {std::string(1, '\0'), "_x0000_"}, {"\x7F", "\x7F"},
               {"_x0041_", "_x005F_x0041_"}, {"_", "_"}, {" ", " "}, {"~", "~"},
               {"\xC3\xA9", "\xC3\xA9"}, {"\xFF", "\xEF\xBF\xBD"}};
  std::string storage;
  for (const auto& c : cases) {
    for (size_t at = 0; at < 20; ++at) {
      const std::string before(at, 'a');
      const std::string after(11, 'z');
      EXPECT_EQ(encode_cell_text(before + c.inner + after, storage), before + c.stored + after) << at;
    }
  }
  const std::string plain = "Printable ASCII of any length {}|~ !";
  EXPECT_EQ(encode_cell_text(plain, storage).data(), plain.data());  // the field itself, no copy
}

TEST(NeedsSpacePreserve, LooksAtTheFirstAndLastByte) {
  const struct {
    const char* text;
    bool preserve;
  } cases[] = {{"12", false}, {" 12", true}, {"12 ", true}, {"\t1", true}, {"1\n", true},
               {"\r1", true}, {"a b", false}, {"", false}, {"\xC2\xA0x", false}};
  for (const auto& c : cases) EXPECT_EQ(needs_space_preserve(c.text), c.preserve) << c.text;
}

TEST(XmlEscaping, KeepsEveryCharacterReadableBack) {
  std::string out;
  append_escaped_text(out, "a&b<c>d\"e\rf\tg\nh\x01");
  EXPECT_EQ(out, "a&amp;b&lt;c&gt;d\"e&#xD;f\tg\nh_x0001_");
  out.clear();
  append_escaped_attribute(out, "a&b<c>d\"e\rf\tg\nh");
  EXPECT_EQ(out, "a&amp;b&lt;c&gt;d&quot;e&#xD;f&#x9;g&#xA;h");
  out.clear();
  append_escaped_text(out, "bad\xC3(");
  EXPECT_EQ(out, "bad\xEF\xBF\xBD(");
}

TEST(CaseFold, MatchesSheetNamesWithoutRegardToCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"QELD", "qeld", true},
      {"QELD", "QeLd", true},
      {"QELD", "QELD ", false},
      {"\xC3\x84rger", "\xC3\xA4RGER", true},                 // Ärger
      {"\xCE\xA3\xCE\xB9\xCE\xB3\xCE\xBC\xCE\xB1", "\xCF\x83\xCE\xB9\xCE\xB3\xCE\xBC\xCE\xB1", true},  // Σιγμα
      {"\xCF\x82", "\xCF\x83", true},                         // final sigma
      {"\xD0\x9B\xD0\xB8\xD1\x81\xD1\x82", "\xD0\xBB\xD0\x98\xD0\xA1\xD0\xA2", true},  // Лист
      {"\xD0\x81", "\xD1\x91", true},                         // Ё ё
      {"\xD4\xB1", "\xD5\xA1", true},                         // Armenian Ա ա
      {"\xEF\xBC\xB1", "\xEF\xBD\x91", true},                 // fullwidth Q q
      {"\xC4\xB0", "i", false},                               // İ has no simple folding
      {"\xC5\xBF", "s", true},                                // long s
      {"\xE1\xBA\x9E", "\xC3\x9F", true},                     // capital sharp s
      {"\xC3\x9F", "ss", false},                              // only full folding gives ss
      {"\xC7\x85", "\xC7\x86", true},                         // Dž dž
  };
  for (const auto& c : cases) EXPECT_EQ(equal_ignoring_case(c.a, c.b), c.equal) << c.a << " / " << c.b;
}

}  // namespace
}  // namespace korvane::xlsx

/*
 * Checks how a file's bytes are cut into lines: at CR LF and at form feeds, within reads of at
 * most 1024 bytes. Each case writes its content to a real file and compares the whole list, so a
 * missing or additional empty line shows too. The remaining tests cover files that cannot be
 * opened, which give an empty list instead of an error, and files shared with a writer.
 */
#include "mervid/launcher/read_text_lines.h"

#include <gtest/gtest.h>

#include "mervid/testing/test_folder.h"

namespace mervid::launcher {
namespace {

using testing::TestFolder;

struct ReadCase {
  const char* label;
  std::string content;
  LineList lines;
};

class ReadTextLines : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTextLines, SplitsAtCrLfAndFormFeedWithinEachRead) {
  TestFolder folder;
  folder.write("lines.txt", GetParam().content);
  EXPECT_EQ(READTEXT2ARRARY(folder.file("lines.txt")), GetParam().lines);
}

// Lengths around the 1024 byte read: 1022 bytes and CR LF just fill one, as do 1023 and a form
// feed. After 1023 bytes only the CR still fits, so the pair is split, the CR stays in the line
// and the LF opens the next.
const std::string k1030(1030, 'x');
const std::string k1023(1023, 'y');
const std::string k1022(1022, 'z');
const std::string k1024(1024, 'w');

// Every tenth byte is an LF, and there is no CR; 2100 bytes thus come back as pieces of 1024, 1024
// and 52.
std::string lf_lines(size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += text.size() % 10 == 9 ? '\n' : 'a';
  return text;
}

// The case with a zero byte gives its lengths, 9 with the CR LF and 7 without, because the text
// would otherwise end at that byte.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadTextLines,
    ::testing::Values(
        ReadCase{"SixLinesWithCrLf", "A\r\nB\r\n\r\nD\r\nE\r\nF\r\n", {"A", "B", "", "D", "E", "F"}},
        ReadCase{"LastLineWithoutLineEnd", "A\r\nB", {"A", "B"}},
        ReadCase{"EmptyFile", "", {}},
        ReadCase{"LineEndAlone", "\r\n", {""}},
        ReadCase{"EmptyFirstLine", "\r\n2", {"", "2"}},
        ReadCase{"FormFeedEndsALine", "A\fBC\r\nD\r\n", {"A", "BC", "D"}},
        ReadCase{"CrLfThenFormFeed", "A\r\n\fB", {"A", "", "B"}},
        ReadCase{"FormFeedsAlone", "\f\f", {"", ""}},
        ReadCase{"CrOrLfAloneStayInTheLine", "A\rB\nC\n\rD", {"A\rB\nC\n\rD"}},
        ReadCase{"LfThenCrLf", "a\n\r\nb", {"a\n", "b"}},
        ReadCase{"BytesStayAsTheyAre", std::string("\xEF\xBB\xBF" "2\0\x82\xFF\r\n", 9),
                 {std::string("\xEF\xBB\xBF" "2\0\x82\xFF", 7)}},
        ReadCase{"LongLineComesInPieces", k1030 + "\r\nnext\r\n",
                 {std::string(1024, 'x'), std::string(6, 'x'), "next"}},
        ReadCase{"CrLfAcrossThePieceEnd", k1023 + "\r\nnext",
                 {k1023 + "\r", "\nnext"}},
        ReadCase{"LongestWholeLineBeforeCrLf", k1022 + "\r\nnext", {k1022, "next"}},
        ReadCase{"LongestWholeLineBeforeFormFeed", k1023 + "\fnext", {k1023, "next"}},
        ReadCase{"PieceOfExactly1024", k1024, {k1024}},
        ReadCase{"LfOnlyFileUpTo1024BytesIsOneLine", lf_lines(1024), {lf_lines(1024)}},
        ReadCase{"LfOnlyLongerFileIsCutEvery1024", lf_lines(2100),
                 {lf_lines(2100).substr(0, 1024), lf_lines(2100).substr(1024, 1024),
                  lf_lines(2100).substr(2048)}}),
    [](const auto& info) { return std::string(info.param.label); });

// The result is the same as for an empty file, so a caller cannot tell the two apart from the
// list.
TEST(ReadTextLinesFailure, FileThatCannotBeOpenedGivesNoLines) {
  TestFolder folder;
  folder.make_folder("folder");
  folder.write("held.txt", "1\r\n");
  EXPECT_TRUE(READTEXT2ARRARY(folder.file("missing.txt")).empty());
  EXPECT_TRUE(READTEXT2ARRARY(folder.file("folder")).empty());
  EXPECT_TRUE(READTEXT2ARRARY("").empty());
  testing::HeldFile held(folder.file("held.txt"));
  EXPECT_TRUE(READTEXT2ARRARY(folder.file("held.txt")).empty());
  // Reading the same file after the release shows that the hold alone had kept the reader out.
  held.release();
  EXPECT_EQ(READTEXT2ARRARY(folder.file("held.txt")), LineList{"1"});
}

// The state file's writer may hold it while the launcher polls: a writer
// that lets others read does not keep the reader out.
TEST(ReadTextLinesSharing, ReadsWhileAWriterHoldsTheFileAndClosesItAfter) {
  TestFolder folder;
  folder.write("state.log", "2\r\n");
  {
    // The writer lives only in this block; the check after it can then fail only over a handle
    // that the reader left open.
    testing::HeldFile writer(folder.file("state.log"), testing::HeldFile::Lets::Reading);
    EXPECT_EQ(READTEXT2ARRARY(folder.file("state.log")), LineList{"2"});
  }
  // Nothing of the reading stays open: the file can be had without sharing.
  EXPECT_NO_THROW(testing::HeldFile(folder.file("state.log")));
}

}  // namespace
}  // namespace mervid::launcher

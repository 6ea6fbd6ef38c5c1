#include "korvane/cli/option_set.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvane::cli {
namespace {

using Kind = ParseOutcome::Kind;

// An option set shaped like the template filler's: three text options and a
// switch, one of the texts with a default.
struct Values {
  std::string input = "unset";
  std::string output = "unset";
  std::string templ = "unset";
  bool overwrite = true;
};

class OptionSetTest : public ::testing::Test {
 protected:
  OptionSetTest() : options("prog") {
    options.define_text("i", "", "QELD text file to read from", values.input);
    options.define_text("o", "", "New QELD template file XLSX to be written to", values.output);
    options.define_text("t", "QELD_template_to_txt.xlsx", "QELD template file to be read from",
                        values.templ);
    options.define_switch("y", "Overwrite output file", values.overwrite);
  }

  ParseOutcome parse(std::vector<std::string> words) { return options.try_parse(words); }

  Values values;
  OptionSet options;
};

TEST_F(OptionSetTest, DefinitionsSetTheDefaults) {
  EXPECT_EQ(values.input, "");
  EXPECT_EQ(values.output, "");
  EXPECT_EQ(values.templ, "QELD_template_to_txt.xlsx");
  EXPECT_FALSE(values.overwrite);
  EXPECT_EQ(parse({}).kind, Kind::Done);
}

TEST_F(OptionSetTest, ListsTheOptionsSortedWithTheDefaultsOfTheDefinitions) {
  const std::string list =
      "  -i string\n"
      "    \tQELD text file to read from\n"
      "  -o string\n"
      "    \tNew QELD template file XLSX to be written to\n"
      "  -t string\n"
      "    \tQELD template file to be read from (default \"QELD_template_to_txt.xlsx\")\n"
      "  -y\tOverwrite output file\n";
  EXPECT_EQ(options.list(), list);
  ASSERT_EQ(parse({"-t", "other.xlsx", "-y"}).kind, Kind::Done);
  EXPECT_EQ(options.list(), list);
  EXPECT_EQ(options.heading(), "Usage of prog:\n");
}

TEST(OptionSetList, SortsByNameWhateverTheOrderOfDefinition) {
  std::string b, a;
  bool z = false;
  OptionSet options("p");
  options.define_switch("z", "zed", z);
  options.define_text("b", "x\"y", "bee", b);
  options.define_text("a", "", "ay", a);
  EXPECT_EQ(options.list(),
            "  -a string\n    \tay\n  -b string\n    \tbee (default \"x\\\"y\")\n  -z\tzed\n");
}

struct TextCase {
  std::vector<std::string> words;
  std::string input;
  std::string output;
};

class TextValues : public OptionSetTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(TextValues, AreStoredAsGiven) {
  ASSERT_EQ(parse(GetParam().words).kind, Kind::Done);
  EXPECT_EQ(values.input, GetParam().input);
  EXPECT_EQ(values.output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, TextValues,
    ::testing::Values(
        TextCase{{"-i", "a.txt"}, "a.txt", ""},
        TextCase{{"-i=a.txt"}, "a.txt", ""},
        TextCase{{"--i", "a.txt"}, "a.txt", ""},
        TextCase{{"--i=a.txt"}, "a.txt", ""},
        TextCase{{"-i="}, "", ""},
        TextCase{{"-i=a=b"}, "a=b", ""},
        TextCase{{"-i", ""}, "", ""},
        // The next word is the value whatever it looks like.
        TextCase{{"-i", "-o"}, "-o", ""},
        TextCase{{"-i", "--", "-o", "x"}, "--", "x"},
        TextCase{{"-o", "-h"}, "", "-h"},
        // The last occurrence wins.
        TextCase{{"-i", "a.txt", "-i", "b.txt"}, "b.txt", ""},
        // The first word that is not an option ends the options.
        TextCase{{"a.txt", "-i", "b.txt"}, "", ""},
        TextCase{{"-", "-i", "b.txt"}, "", ""},
        TextCase{{"", "-i", "b.txt"}, "", ""},
        TextCase{{"--", "-i", "b.txt"}, "", ""},
        TextCase{{"-o", "x", "a.txt", "-i", "b.txt"}, "", "x"},
        TextCase{{"-y", "false", "-i", "a.txt"}, "", ""}));

struct SwitchCase {
  std::vector<std::string> words;
  bool overwrite;
};

class SwitchValues : public OptionSetTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchValues, TakeTheTwelveSpellings) {
  ASSERT_EQ(parse(GetParam().words).kind, Kind::Done);
  EXPECT_EQ(values.overwrite, GetParam().overwrite);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SwitchValues,
    ::testing::Values(SwitchCase{{"-y"}, true}, SwitchCase{{"--y"}, true},
                      SwitchCase{{"-y", "false"}, true}, SwitchCase{{"-y=1"}, true},
                      SwitchCase{{"-y=t"}, true}, SwitchCase{{"-y=T"}, true},
                      SwitchCase{{"-y=true"}, true}, SwitchCase{{"-y=TRUE"}, true},
                      SwitchCase{{"-y=True"}, true}, SwitchCase{{"-y=0"}, false},
                      SwitchCase{{"-y=f"}, false}, SwitchCase{{"-y=F"}, false},
                      SwitchCase{{"-y=false"}, false}, SwitchCase{{"-y=FALSE"}, false},
                      SwitchCase{{"-y=False"}, false}, SwitchCase{{"-y=true", "-y=false"}, false},
                      SwitchCase{{"-y=0", "-y"}, true}));

struct EndCase {
  std::vector<std::string> words;
  Kind kind;
  std::string error_line;
};

class ParseEnds : public OptionSetTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ParseEnds, WithHelpOrTheErrorLine) {
  ParseOutcome outcome = parse(GetParam().words);
  EXPECT_EQ(outcome.kind, GetParam().kind);
  EXPECT_EQ(outcome.error_line, GetParam().error_line);
}

INSTANTIATE_TEST_SUITE_P(
    Help, ParseEnds,
    ::testing::Values(EndCase{{"-h"}, Kind::HelpRequested, ""},
                      EndCase{{"-help"}, Kind::HelpRequested, ""},
                      EndCase{{"--h"}, Kind::HelpRequested, ""},
                      EndCase{{"--help"}, Kind::HelpRequested, ""},
                      EndCase{{"-h=1"}, Kind::HelpRequested, ""},
                      EndCase{{"-help="}, Kind::HelpRequested, ""},
                      EndCase{{"-i", "a.txt", "-h"}, Kind::HelpRequested, ""},
                      EndCase{{"-h", "-x"}, Kind::HelpRequested, ""}));

INSTANTIATE_TEST_SUITE_P(
    Errors, ParseEnds,
    ::testing::Values(
        EndCase{{"-=x"}, Kind::Error, "bad flag syntax: -=x"},
        EndCase{{"--=x"}, Kind::Error, "bad flag syntax: --=x"},
        EndCase{{"-="}, Kind::Error, "bad flag syntax: -="},
        EndCase{{"---x"}, Kind::Error, "bad flag syntax: ---x"},
        EndCase{{"---h"}, Kind::Error, "bad flag syntax: ---h"},
        EndCase{{"-x"}, Kind::Error, "flag provided but not defined: -x"},
        EndCase{{"-x=1"}, Kind::Error, "flag provided but not defined: -x"},
        EndCase{{"--long"}, Kind::Error, "flag provided but not defined: -long"},
        EndCase{{"-I", "a"}, Kind::Error, "flag provided but not defined: -I"},
        EndCase{{"-H"}, Kind::Error, "flag provided but not defined: -H"},
        EndCase{{"-HELP"}, Kind::Error, "flag provided but not defined: -HELP"},
        EndCase{{"-i a.txt"}, Kind::Error, "flag provided but not defined: -i a.txt"},
        EndCase{{"-x", "-h"}, Kind::Error, "flag provided but not defined: -x"},
        EndCase{{"-i"}, Kind::Error, "flag needs an argument: -i"},
        EndCase{{"-o", "x", "--t"}, Kind::Error, "flag needs an argument: -t"},
        EndCase{{"-y=yes"}, Kind::Error, "invalid boolean value \"yes\" for -y: parse error"},
        EndCase{{"-y=tRUE"}, Kind::Error, "invalid boolean value \"tRUE\" for -y: parse error"},
        EndCase{{"-y=TRUE1"}, Kind::Error, "invalid boolean value \"TRUE1\" for -y: parse error"},
        EndCase{{"-y="}, Kind::Error, "invalid boolean value \"\" for -y: parse error"},
        EndCase{{"--y=a\"b\tc"}, Kind::Error,
                "invalid boolean value \"a\\\"b\\tc\" for -y: parse error"}));

TEST_F(OptionSetTest, StopsAtTheFirstErrorKeepingWhatCameBefore) {
  EXPECT_EQ(parse({"-i", "a.txt", "-x", "-o", "b"}).kind, Kind::Error);
  EXPECT_EQ(values.input, "a.txt");
  EXPECT_EQ(values.output, "");
}

}  // namespace
}  // namespace korvane::cli

#include "korvane/app/run.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>

namespace korvane::app {
namespace {

// Everything the run did, in order, as one line an event.
using Events = std::vector<std::string>;

struct Script {
  bool template_opens = true;
  bool input_opens = true;
  std::set<std::string> present_names;
  struct Read {
    NextRecord outcome;
    std::vector<std::string> fields;
    std::string error_text;
  };
  std::deque<Read> reads;
  std::set<std::string> refused_cells;  // "col,row" that the workbook refuses
  std::optional<std::string> save_error;
};

class ScriptedWorkbook : public Workbook {
 public:
  ScriptedWorkbook(Script& script, Events& events) : script_(script), events_(events) {}
  std::optional<std::string> set_cell_text(std::string_view sheet, int32_t col, int32_t row,
                                           std::string_view text) override {
    std::string cell = std::to_string(col) + "," + std::to_string(row);
    events_.push_back("set " + std::string(sheet) + " " + cell + " " + std::string(text));
    if (script_.refused_cells.count(cell)) return "refused";
    return std::nullopt;
  }
  std::optional<std::string> save(const std::string& path) override {
    events_.push_back("save " + path);
    return script_.save_error;
  }
  void close() override { events_.push_back("close workbook"); }

 private:
  Script& script_;
  Events& events_;
};

class ScriptedInput : public InputRecords {
 public:
  ScriptedInput(Script& script, Events& events) : script_(script), events_(events) {}
  NextRecord next(std::vector<std::string>& fields, std::string& error_text) override {
    if (script_.reads.empty()) return NextRecord::EndOfInput;
    Script::Read read = script_.reads.front();
    script_.reads.pop_front();
    fields = read.fields;
    error_text = read.error_text;
    return read.outcome;
  }
  void close() override { events_.push_back("close input"); }

 private:
  Script& script_;
  Events& events_;
};

class ScriptedServices : public RunServices {
 public:
  std::unique_ptr<Workbook> open_workbook(const std::string& path) override {
    events.push_back("open template " + path);
    if (!script.template_opens) return nullptr;
    return std::make_unique<ScriptedWorkbook>(script, events);
  }
  std::unique_ptr<InputRecords> open_input(const std::string& path) override {
    events.push_back("open input " + path);
    if (!script.input_opens) return nullptr;
    return std::make_unique<ScriptedInput>(script, events);
  }
  bool name_present(const std::string& path) override {
    events.push_back("probe " + path);
    return script.present_names.count(path) > 0;
  }
  void write_stdout(std::string_view text) override { events.push_back("out " + std::string(text)); }
  void write_stderr(std::string_view text) override { events.push_back("err " + std::string(text)); }
  void fatal(std::string_view error_text) override {
    events.push_back("fatal " + std::string(error_text));
  }

  Script script;
  Events events;
};

Script::Read record(std::vector<std::string> fields) {
  return {NextRecord::Record, std::move(fields), ""};
}

const std::string kList =
    "  -i string\n    \tQELD text file to read from\n"
    "  -o string\n    \tNew QELD template file XLSX to be written to\n"
    "  -t string\n    \tQELD template file to be read from (default \"QELD_template_to_txt.xlsx\")\n"
    "  -y\tOverwrite output file\n";

class RunTest : public ::testing::Test {
 protected:
  int run_with(std::vector<std::string> words) {
    words.insert(words.begin(), "prog");
    return run(words, services);
  }
  ScriptedServices services;
};

TEST_F(RunTest, WithoutTemplateOnlySaysSo) {
  services.script.template_opens = false;
  EXPECT_EQ(run_with({"-i", "in.txt"}), 0);
  EXPECT_EQ(services.events,
            (Events{"open template QELD_template_to_txt.xlsx", "out Open template error.\n"}));
}

TEST_F(RunTest, WithoutInputNameShowsUsageAndClosesTheWorkbook) {
  for (std::vector<std::string> words :
       {std::vector<std::string>{}, {"-o", "x.xlsx", "-y"}, {"-i="}, {"in.txt"}}) {
    services.events.clear();
    EXPECT_EQ(run_with(words), 0);
    EXPECT_EQ(services.events,
              (Events{"open template QELD_template_to_txt.xlsx",
                      "out Fill QELD text file data and save to a new QELD template file\n"
                      "Usage: prog -i <input> [-o output] [-y]\n",
                      "err " + kList, "close workbook"}));
  }
}

TEST_F(RunTest, TakesTheTemplateNamedByOption) {
  services.script.template_opens = false;
  run_with({"-t", "other.xlsx"});
  EXPECT_EQ(services.events.front(), "open template other.xlsx");
}

TEST_F(RunTest, GuardStopsAtAPresentNameBeforeTheInputIsOpened) {
  services.script.present_names = {"in.xlsx"};
  EXPECT_EQ(run_with({"-i", "in.txt"}), 0);
  EXPECT_EQ(services.events,
            (Events{"open template QELD_template_to_txt.xlsx", "probe in.xlsx",
                    "out in.xlsx already exists. -y to overwrite.", "close workbook"}));
}

TEST_F(RunTest, GuardAsksAboutTheGivenNameAndIsSkippedWithOverwrite) {
  services.script.present_names = {"out.xlsx"};
  run_with({"-i", "in.txt", "-o", "out.xlsx", "-y"});
  EXPECT_EQ(services.events,
            (Events{"open template QELD_template_to_txt.xlsx", "open input in.txt",
                    "out 0 rows processed.\n", "save out.xlsx", "close input",
                    "close workbook"}));
}

TEST_F(RunTest, InputThatCannotBeOpenedClosesTheWorkbook) {
  services.script.input_opens = false;
  EXPECT_EQ(run_with({"-i", "missing.txt"}), 0);
  EXPECT_EQ(services.events,
            (Events{"open template QELD_template_to_txt.xlsx", "probe missing.xlsx",
                    "open input missing.txt", "out Open input file error.\n",
                    "close workbook"}));
}

TEST_F(RunTest, FillsRowsAfterTheHeaderSkippingEmptyFields) {
  services.script.reads = {record({"H1", "H2"}), record({"a", "", " ", "d"}), record({"", ""}),
                           record({"x"})};
  EXPECT_EQ(run_with({"-i", "in.txt"}), 0);
  EXPECT_EQ(services.events,
            (Events{"open template QELD_template_to_txt.xlsx", "probe in.xlsx",
                    "open input in.txt", "set QELD 0,2 a", "set QELD 2,2  ", "set QELD 3,2 d",
                    "set QELD 0,4 x", "out 4 rows processed.\n", "save in.xlsx", "close input",
                    "close workbook"}));
}

TEST_F(RunTest, CountsTheHeaderAlone) {
  services.script.reads = {record({"only", "header"})};
  run_with({"-i", "in.txt"});
  EXPECT_EQ(services.events.at(3), "out 1 rows processed.\n");
}

TEST_F(RunTest, PassesOverRefusedCells) {
  services.script.reads = {record({"h"}), record({"a", "b", "c"}), record({"d"})};
  services.script.refused_cells = {"1,2"};
  run_with({"-i", "in.txt"});
  EXPECT_EQ(Events(services.events.begin() + 3, services.events.end()),
            (Events{"set QELD 0,2 a", "set QELD 1,2 b", "set QELD 2,2 c", "set QELD 0,3 d",
                    "out 3 rows processed.\n", "save in.xlsx", "close input",
                    "close workbook"}));
}

TEST_F(RunTest, FailedSaveIsReportedWithoutLineEndAndStillCloses) {
  services.script.save_error = "unsupported workbook file format";
  services.script.reads = {record({"h"})};
  EXPECT_EQ(run_with({"-i", "in.txt", "-o", "out.txt"}), 0);
  EXPECT_EQ(Events(services.events.begin() + 3, services.events.end()),
            (Events{"out 1 rows processed.\n", "save out.txt",
                    "out Save error. err:unsupported workbook file format", "close input",
                    "close workbook"}));
}

TEST_F(RunTest, ReadErrorGoesToTheFatalLineAndNothingAfter) {
  services.script.reads = {record({"h"}), record({"a"}),
                           {NextRecord::Error, {}, "parse error on line 3, column 2: x"},
                           record({"never"})};
  EXPECT_EQ(run_with({"-i", "in.txt"}), kStatusFatal);
  EXPECT_EQ(Events(services.events.begin() + 3, services.events.end()),
            (Events{"set QELD 0,2 a", "fatal parse error on line 3, column 2: x"}));
}

}  // namespace
}  // namespace korvane::app

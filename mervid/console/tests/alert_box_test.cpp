#include "mervid/console/alert_box.h"

#include <gtest/gtest.h>

#include "mervid/console/key_codes.h"
#include "mervid/console/tests/sample_errors.h"

namespace mervid::console {
namespace {

RunTimeError bound_error() { return samples::bound_error({{"READTEXT2ARRARY", 12}, {"MAIN", 40}}); }

RunTimeError open_error(const std::string& name, unsigned long number) {
  RunTimeError error;
  error.code = 2012;
  error.description = "Open error";
  error.file_name = name;
  error.operation = "FOPEN";
  error.system_error = number;
  error.can_retry = true;
  error.can_default = true;
  return error;
}

TEST(AlertText, ComposesTheErrorsItsLinesAndButtons) {
  EXPECT_EQ(alert_message(bound_error()), "Error BASE/1132  Bound error: array access");
  EXPECT_EQ(alert_buttons(bound_error()), (std::vector<std::string>{"Quit"}));
  // The file name takes the place of the operation; the number is line 2.
  EXPECT_EQ(alert_message(open_error("C:\\APP\\PROG.EXE", 2)),
            "Error BASE/2012  Open error: C:\\APP\\PROG.EXE;(DOS Error 2)");
  EXPECT_EQ(alert_buttons(open_error("x", 2)), (std::vector<std::string>{"Quit", "Retry", "Default"}));
  // Neither a name nor an operation: the line ends with the description.
  RunTimeError bare = open_error("", 3);
  bare.operation.clear();
  EXPECT_EQ(alert_message(bare), "Error BASE/2012  Open error;(DOS Error 3)");
  bare.description.clear();
  bare.system_error = 0;
  EXPECT_EQ(alert_message(bare), "Error BASE/2012");
}

TEST(AlertText, BreaksLongLinesAt57Or77) {
  const std::string a57(57, 'a'), b20(20, 'b'), c90(90, 'c');
  const struct {
    const char* name;
    std::string message;
    std::vector<std::string> lines;
  } cases[] = {
      {"two lines at the semicolon", "one;two", {"one", "two"}},
      {"57 characters stay whole", a57, {a57}},
      {"last blank within 57", "aaaa bbbb " + a57, {"aaaa bbbb", a57}},
      {"blank at the 57th character", std::string(56, 'x') + " yy", {std::string(56, 'x'), "yy"}},
      {"no blank within 57: first blank up to the 77th",
       std::string(60, 'x') + " yy", {std::string(60, 'x'), "yy"}},
      {"first blank beyond the 77th does not count", std::string(80, 'x') + " yy",
       {std::string(77, 'x'), "xxx yy"}},
      {"no blank: after 77 characters", c90, {std::string(77, 'c'), std::string(13, 'c')}},
      {"broken again while still too long", "a " + std::string(58, 'z') + " " + b20,
       {"a", std::string(58, 'z'), b20}},
  };
  for (const auto& c : cases) EXPECT_EQ(alert_lines(c.message), c.lines) << c.name;
}

TEST(AlertText, QuitReportNamesTheErrorAndTheRoutines) {
  EXPECT_EQ(quit_report(bound_error()),
            "\r\nError BASE/1132  Bound error: array access\r\n"
            "Called from READTEXT2ARRARY(12)  \r\nCalled from MAIN(40)  \r\n");
  EXPECT_EQ(quit_report(open_error("P.EXE", 2)), "\r\nError BASE/2012  Open error: P.EXE (DOS Error 2)\r\n");
}

TEST(AlertLayout, OneButtonBoxIsCentred) {
  const std::vector<std::string> lines = alert_lines(alert_message(bound_error()));  // 42 characters
  const std::vector<std::string> buttons = {"Quit"};
  AlertLayout box = lay_out_alert(lines, buttons, 26, 81);
  EXPECT_EQ(box.width, 46);
  EXPECT_EQ(box.height, 5);
  EXPECT_EQ(box.top, 10);    // (26 - 1 - 4) / 2
  EXPECT_EQ(box.left, 17);   // (81 - 42 - 4) / 2
  EXPECT_EQ(box.line_columns, (std::vector<int>{19}));
  EXPECT_EQ(box.button_row, 13);
  // " Quit " centred in the 42 inner columns 19 to 60.
  EXPECT_EQ(box.caption_columns, (std::vector<int>{38}));

  // In the plain window's 25 by 80 cells.
  box = lay_out_alert(lines, buttons, 25, 80);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.left, 17);
}

TEST(AlertLayout, ThreeButtonsCanSetTheWidth) {
  const std::vector<std::string> lines = {"short", "(DOS Error 2)"};
  const std::vector<std::string> buttons = {"Quit", "Retry", "Default"};
  AlertLayout box = lay_out_alert(lines, buttons, 26, 81);
  EXPECT_EQ(box.width, 32);  // 8 + 9 + 11 inner, frame and blanks
  EXPECT_EQ(box.height, 6);
  EXPECT_EQ(box.top, 10);
  EXPECT_EQ(box.left, 24);
  EXPECT_EQ(box.line_columns, (std::vector<int>{26 + 11, 26 + 7}));
  EXPECT_EQ(box.button_row, 14);
  // " Quit  " then " Retry " and " Default ", two columns apart.
  EXPECT_EQ(box.caption_columns, (std::vector<int>{28, 36, 45}));
}

TEST(AlertDrawing, BoxInWhiteOnRedWithTheHighlightedButtonInBlue) {
  Screen screen(26, 81, {0x70, 0x2F});
  const std::vector<std::string> lines = {"short", "(DOS Error 2)"};
  const std::vector<std::string> buttons = {"Quit", "Retry", "Default"};
  AlertLayout box = lay_out_alert(lines, buttons, 26, 81);
  draw_alert(screen, lines, buttons, box, 1);
  EXPECT_EQ(screen.at(box.top, box.left), (Cell{0xDA, 0x4F}));
  EXPECT_EQ(screen.at(box.top + 5, box.left + 31), (Cell{0xD9, 0x4F}));
  EXPECT_EQ(screen.at(box.top + 1, box.left + 13).character, 's');
  EXPECT_EQ(screen.at(box.top + 3, box.left + 5), (Cell{' ', 0x4F}));
  EXPECT_EQ(screen.at(14, 28), (Cell{'Q', 0x4F}));
  EXPECT_EQ(screen.at(14, 35), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.at(14, 36), (Cell{'R', 0x1F}));
  EXPECT_EQ(screen.at(14, 41), (Cell{' ', 0x1F}));
  EXPECT_EQ(screen.at(14, 42), (Cell{' ', 0x4F}));
  EXPECT_EQ(screen.at(box.top - 1, box.left), (Cell{' ', 0x70}));

  EXPECT_EQ(button_at(box, buttons, 14, 28), 0);
  EXPECT_EQ(button_at(box, buttons, 14, 41), 1);
  EXPECT_EQ(button_at(box, buttons, 14, 43), std::nullopt);
  EXPECT_EQ(button_at(box, buttons, 13, 28), std::nullopt);
}

TEST(AlertKeys, CycleChooseAndClose) {
  const std::vector<std::string> three = {"Quit", "Retry", "Default"};
  const std::vector<std::string> one = {"Quit"};
  using K = AlertStep::Kind;
  const struct {
    const std::vector<std::string>* buttons;
    int highlighted, key;
    K kind;
    int button;
  } cases[] = {
      {&three, 0, keys::kRight, K::Highlight, 1}, {&three, 1, keys::kRight, K::Highlight, 2},
      {&three, 2, keys::kRight, K::Highlight, 0}, {&three, 2, keys::kTab, K::Highlight, 0},
      {&three, 0, keys::kLeft, K::Highlight, 2},  {&three, 0, keys::kShiftTab, K::Highlight, 2},
      {&one, 0, keys::kRight, K::Highlight, 0},   {&one, 0, keys::kLeft, K::Highlight, 0},
      {&three, 1, keys::kEnter, K::Choose, 1},    {&three, 2, ' ', K::Choose, 2},
      {&three, 0, 'd', K::Choose, 2},             {&three, 0, 'R', K::Choose, 1},
      {&three, 2, 'q', K::Choose, 0},             {&one, 0, 'r', K::Stay, 0},
      {&three, 1, keys::kEsc, K::Close, 0},       {&three, 1, keys::kUp, K::Stay, 1},
      {&three, 1, keys::kAltF4, K::Stay, 1},
  };
  for (const auto& c : cases) {
    AlertStep step = alert_key(c.key, *c.buttons, c.highlighted);
    EXPECT_EQ(step.kind, c.kind) << c.key << " from " << c.highlighted;
    if (step.kind != K::Close) {
      EXPECT_EQ(step.button, c.button) << c.key << " from " << c.highlighted;
    }
  }
}

}  // namespace
}  // namespace mervid::console

#include "mervid/console/text_console.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "mervid/console/alert_box.h"
#include "mervid/console/key_codes.h"
#include "mervid/console/tests/sample_errors.h"
#include "mervid/platform/process_end.h"

namespace mervid::console {
namespace {

using Kind = DeviceEvent::Kind;

// Events already in the queue when the console next looks (`queued`), and
// events that come only while it waits (`later`).
class ScriptedDevice : public ConsoleDevice {
 public:
  void set_up(std::string_view caption, const Screen& screen) override {
    captions.emplace_back(caption);
    shown_rows = screen.rows();
  }
  void refresh(const Screen& screen) override {
    ++refreshes;
    shown_rows = screen.rows();
    frames.push_back(screen);
  }
  std::optional<DeviceEvent> poll_event() override {
    if (queued.empty()) return std::nullopt;
    DeviceEvent event = queued.front();
    queued.pop_front();
    return event;
  }
  DeviceEvent wait_event() override {
    if (!queued.empty()) return *poll_event();
    if (later.empty()) throw std::runtime_error("the console waits for input that never comes");
    DeviceEvent event = later.front();
    later.pop_front();
    return event;
  }
  void write_error(std::string_view text) override { error_stream += text; }

  std::deque<DeviceEvent> queued, later;
  std::vector<std::string> captions;
  std::string error_stream;
  std::vector<Screen> frames;  // the screen at each refresh
  int refreshes = 0;
  int shown_rows = 0;
};

std::string row_text(const Screen& screen, int row) {
  std::string text;
  for (int column = 0; column < screen.columns(); ++column) text += static_cast<char>(screen.at(row, column).character);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

struct Closed {};

class TextConsoleTest : public ::testing::Test {
 protected:
  void set_up_window() {
    console.set_up("APP Upgrade", [this] {
      ++close_actions;
      throw Closed{};
    });
  }
  // The run's opening lines.
  void opening_lines() {
    console.line("");
    console.line("");
    console.line("");
    console.line(" Upgrading");
    SHOWPROGRESSPERCENT(console, 10);
  }
  // Runs `step`, expecting the launcher to end with `status`.
  template <typename Step>
  void expect_end(Step step, int status) {
    try {
      step();
      ADD_FAILURE() << "the launcher did not end";
    } catch (const platform::ProcessEnd& end) {
      EXPECT_EQ(end.exit_status, status);
    }
  }

  ScriptedDevice device;
  TextConsole console{device};
  int close_actions = 0;
};

TEST_F(TextConsoleTest, OpeningLinesLandBelowTheLabelButtonAndDivider) {
  set_up_window();
  EXPECT_EQ(device.captions, (std::vector<std::string>{"APP Upgrade"}));
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.rows(), 26);
  EXPECT_EQ(screen.columns(), 81);
  opening_lines();
  for (int row = 0; row < 4; ++row) EXPECT_EQ(row_text(screen, row), "") << row;
  EXPECT_EQ(row_text(screen, 4), " Upgrading");
  EXPECT_EQ(row_text(screen, 5), " 10%");
  EXPECT_EQ(screen.at(5, 0), (Cell{' ', 0x70}));
  EXPECT_EQ(screen.at(25, 80), (Cell{' ', 0x70}));
  EXPECT_EQ(device.refreshes, 5);
}

TEST_F(TextConsoleTest, ProgressLineIsFourCharactersWide) {
  set_up_window();
  for (int percent : {10, 30, 50, 100}) SHOWPROGRESSPERCENT(console, percent);
  EXPECT_EQ(row_text(console.screen(), 1), " 10%");
  EXPECT_EQ(row_text(console.screen(), 3), " 50%");
  EXPECT_EQ(row_text(console.screen(), 4), "100%");
}

TEST_F(TextConsoleTest, RetryBlocksScrollOnceTheLastRowIsReached) {
  set_up_window();
  opening_lines();
  const std::string warning =
      " Warnning : CANNOT Upgrade the Programme, May have some other user using the system.";
  for (int pass = 0; pass < 4; ++pass) {
    console.line("");
    console.line(warning);
    console.line("");
    console.line(" Please inform ALL other user(s) exit the system !");
    console.line(" Press any key to re-try or Press Esc to abort upgrade.");
    std::string answer = " ";
    device.later.push_back(DeviceEvent::of_key('n'));
    console.read_one_character(answer);
  }
  const Screen& screen = console.screen();
  // The 84-character warning takes two rows. After the entry field the next
  // line goes to the last row, where the prompt stands: the empty line that
  // opens a pass leaves the last prompt in place, and it scrolls up.
  EXPECT_EQ(row_text(screen, 25), " Press any key to re-try or Press Esc to abort upgrade.N");
  EXPECT_EQ(row_text(screen, 24), " Please inform ALL other user(s) exit the system !");
  EXPECT_EQ(row_text(screen, 23), "");
  EXPECT_EQ(row_text(screen, 22), "em.");
  EXPECT_EQ(row_text(screen, 21), warning.substr(0, 81));
  EXPECT_EQ(row_text(screen, 20), " Press any key to re-try or Press Esc to abort upgrade.N");
  EXPECT_EQ(row_text(screen, 19), " Please inform ALL other user(s) exit the system !");
  EXPECT_EQ(screen.cursor_row(), 24);
  EXPECT_EQ(screen.cursor_column(), 0);
}

TEST_F(TextConsoleTest, KeyWaitEchoesOnlyCharacterKeys) {
  const struct {
    int key;
    std::string row;
  } cases[] = {
      {'a', "Press any key to continue...a"}, {'Z', "Press any key to continue...Z"},
      {keys::kF1, "Press any key to continue..."}, {keys::kUp, "Press any key to continue..."},
      {keys::kAltF4, "Press any key to continue..."}, {keys::kEnter, "Press any key to continue..."},
      {keys::kEsc, "Press any key to continue..."}, {keys::function_key(12), "Press any key to continue..."},
  };
  for (const auto& c : cases) {
    ScriptedDevice scripted;
    TextConsole fresh(scripted);
    fresh.set_up("A Upgrade", [] {});
    scripted.later = {DeviceEvent::click(1, 5), DeviceEvent::of_key(c.key)};
    fresh.key_wait();
    EXPECT_TRUE(scripted.later.empty()) << c.key;
    EXPECT_EQ(row_text(fresh.screen(), 1), c.row) << c.key;
  }
}

TEST_F(TextConsoleTest, PlainWindowShowsWhatComesBeforeTheSetUp) {
  // A close request there is an event without a key: only the key ends it.
  device.later = {DeviceEvent::of(Kind::Close), DeviceEvent::of(Kind::Exit), DeviceEvent::of_key('x')};
  console.line("Error : mervid.ini not found");
  console.key_wait();
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.columns(), 80);
  EXPECT_EQ(device.shown_rows, 25);
  EXPECT_EQ(row_text(screen, 0), "");
  EXPECT_EQ(row_text(screen, 1), "Error : mervid.ini not found");
  EXPECT_EQ(row_text(screen, 2), "Press any key to continue...x");
  EXPECT_EQ(screen.at(1, 0), (Cell{'E', 0x07}));
  EXPECT_EQ(screen.at(24, 79), (Cell{' ', 0x07}));
  EXPECT_TRUE(device.later.empty());
  EXPECT_TRUE(device.captions.empty());
}

TEST_F(TextConsoleTest, SetUpStartsAfresh) {
  console.line("before");
  set_up_window();
  EXPECT_EQ(row_text(console.screen(), 1), "");
  EXPECT_EQ(console.screen().cursor_row(), 0);
  EXPECT_EQ(console.screen().cursor_column(), 0);
}

TEST_F(TextConsoleTest, EntryFieldKeys) {
  const struct {
    const char* name;
    std::vector<int> keys;  // the last one ends the read
    std::string field;
  } cases[] = {
      {"a letter in upper case", {'y'}, "Y"},
      {"a digit", {'7'}, "7"},
      {"space", {' '}, " "},
      {"Enter", {keys::kEnter}, " "},
      {"Esc keeps the field", {keys::kEsc}, " "},
      {"PgUp", {keys::kPgUp}, " "},
      {"PgDn", {keys::kPgDn}, " "},
      {"Ctrl-W", {keys::kCtrlW}, " "},
      {"moving between fields keeps the read",
       {keys::kUp, keys::kDown, keys::kTab, keys::kShiftTab, keys::kCtrlHome, 'n'}, "N"},
      {"moving and editing within the field",
       {keys::kLeft, keys::kRight, keys::kHome, keys::kEnd, keys::kCtrlLeft, keys::kCtrlRight,
        keys::kBackspace, keys::kCtrlBackspace, keys::kDel, keys::kIns, keys::kCtrlT, keys::kCtrlU,
        keys::kCtrlY, keys::kEnter},
       " "},
      {"keys without a character are ignored",
       {keys::kAltF4, keys::kF1, keys::function_key(5), keys::kAltLetterBase + 'X', 'q'}, "Q"},
  };
  for (const auto& c : cases) {
    ScriptedDevice scripted;
    TextConsole fresh(scripted);
    fresh.set_up("A Upgrade", [] {});
    fresh.line(" Press any key to re-try or Press Esc to abort upgrade.");
    for (int key : c.keys) scripted.later.push_back(DeviceEvent::of_key(key));
    scripted.later.push_back(DeviceEvent::of_key('z'));  // must stay unread
    std::string field = " ";
    EXPECT_EQ(fresh.read_one_character(field), c.keys.back()) << c.name;
    EXPECT_EQ(field, c.field) << c.name;
    EXPECT_EQ(scripted.later.size(), 1u) << c.name;
    const Screen& screen = fresh.screen();
    EXPECT_EQ(screen.at(1, 55), (Cell{static_cast<unsigned char>(c.field[0]), 0x2F})) << c.name;
    EXPECT_EQ(screen.cursor_row(), 24) << c.name;
    EXPECT_EQ(screen.cursor_column(), 0) << c.name;
  }
}

TEST_F(TextConsoleTest, DeleteBlanksTheFieldAndCtrlUBringsItBack) {
  set_up_window();
  std::string field = "X";
  device.later = {DeviceEvent::of_key(keys::kDel), DeviceEvent::of_key(keys::kEnter)};
  console.read_one_character(field);
  EXPECT_EQ(field, " ");
  device.later = {DeviceEvent::of_key(keys::kCtrlY), DeviceEvent::of_key(keys::kCtrlU),
                  DeviceEvent::of_key(keys::kEsc)};
  field = "X";
  EXPECT_EQ(console.read_one_character(field), keys::kEsc);
  EXPECT_EQ(field, "X");
}

TEST_F(TextConsoleTest, CloseDuringALineRunsTheCloseActionOnceTheLineStands) {
  set_up_window();
  opening_lines();
  device.queued = {DeviceEvent::of(Kind::Close)};
  EXPECT_THROW(console.line(" Waiting ..."), Closed);
  EXPECT_EQ(close_actions, 1);
  EXPECT_EQ(row_text(console.screen(), 6), " Waiting ...");

  device.queued = {DeviceEvent::of(Kind::Exit)};
  EXPECT_THROW(console.line(" Waiting ..."), Closed);
  EXPECT_EQ(close_actions, 2);
}

TEST_F(TextConsoleTest, CloseDuringAKeyWaitOrEntryFieldRunsTheCloseAction) {
  set_up_window();
  device.later = {DeviceEvent::of(Kind::Close)};
  EXPECT_THROW(console.key_wait(), Closed);
  device.later = {DeviceEvent::of(Kind::Exit)};
  std::string field = " ";
  EXPECT_THROW(console.read_one_character(field), Closed);
  EXPECT_EQ(close_actions, 2);
}

TEST_F(TextConsoleTest, KeysTypedWhileALineIsWrittenWaitForTheKeyWait) {
  set_up_window();
  device.queued = {DeviceEvent::of_key('k'), DeviceEvent::click(3, 3)};
  console.line("text");
  EXPECT_TRUE(device.queued.empty());
  console.key_wait();  // the script has nothing more: the key came from before
  EXPECT_EQ(row_text(console.screen(), 2), "Press any key to continue...k");
}

TEST_F(TextConsoleTest, SessionEndEndsTheLauncherAtTheNextOutputOrKeyWait) {
  set_up_window();
  device.queued = {DeviceEvent::of(Kind::SessionEnd)};
  expect_end([&] { console.line("x"); }, 0);
  EXPECT_EQ(row_text(console.screen(), 1), "x");

  ScriptedDevice plain;
  TextConsole before_set_up(plain);
  plain.later = {DeviceEvent::of(Kind::SessionEnd)};
  expect_end([&] { before_set_up.key_wait(); }, 0);
  EXPECT_EQ(close_actions, 0);
}

TEST_F(TextConsoleTest, CancelKeyEndsTheLauncherWhenTheKeyboardIsRead) {
  set_up_window();
  // Pressed while a line is written, it waits for the keyboard to be read.
  device.queued = {DeviceEvent::of(Kind::Cancel)};
  console.line("x");
  EXPECT_EQ(device.error_stream, "");
  std::string field = " ";
  expect_end([&] { console.read_one_character(field); }, 0);
  EXPECT_EQ(device.error_stream, kCancelReport);
  EXPECT_EQ(close_actions, 0);

  device.error_stream.clear();
  device.later = {DeviceEvent::of(Kind::Cancel)};
  expect_end([&] { console.key_wait(); }, 0);
  EXPECT_EQ(device.error_stream, kCancelReport);

  // Where no key can come any more, a key wait ends the launcher too.
  device.error_stream.clear();
  device.later = {DeviceEvent::of(Kind::InputEnd)};
  expect_end([&] { console.key_wait(); }, 0);
  EXPECT_EQ(device.error_stream, kInputEndReport);
}

class AlertTest : public TextConsoleTest {
 protected:
  static RunTimeError bound_error() {
    return samples::bound_error({{"READTEXT2ARRARY", 7}, {"MAIN", 31}});
  }
  static RunTimeError create_error() { return samples::create_error(); }
  void keys_later(std::initializer_list<int> codes) {
    for (int code : codes) device.later.push_back(DeviceEvent::of_key(code));
  }
};

TEST_F(AlertTest, OneButtonAlertEndsTheLauncherWithStatus1OnQuit) {
  set_up_window();
  console.line("under the box");
  keys_later({keys::kRight, keys::kEsc, 'x', keys::kEnter});
  expect_end([&] { console.alert(bound_error()); }, 1);
  EXPECT_TRUE(device.later.empty());
  EXPECT_EQ(device.error_stream,
            "\r\nError BASE/1132  Bound error: array access\r\n"
            "Called from READTEXT2ARRARY(7)  \r\nCalled from MAIN(31)  \r\n");
  // The box as it stood before the choice; then the cells are back.
  ASSERT_GE(device.frames.size(), 2u);
  const Screen& shown = device.frames[device.frames.size() - 2];
  EXPECT_EQ(row_text(shown, 11),
            std::string(17, ' ') + "\xB3 Error BASE/1132  Bound error: array access \xB3");
  EXPECT_EQ(shown.at(13, 38), (Cell{'Q', 0x1F}));
  EXPECT_EQ(shown.at(10, 17), (Cell{0xDA, 0x4F}));
  EXPECT_FALSE(shown.cursor_shown());
  EXPECT_EQ(row_text(console.screen(), 11), "");
  EXPECT_TRUE(console.screen().cursor_shown());
}

TEST_F(AlertTest, ThreeButtonsCycleAndChooseByLetterOrClick) {
  set_up_window();
  console.line("under the box");
  const RunTimeError error = create_error();
  // Right three times comes back to "Quit"; "d" chooses "Default".
  keys_later({keys::kRight, keys::kRight, keys::kRight, 'd'});
  EXPECT_EQ(console.alert(error), AlertChoice::Default);
  // Right to "Retry", Enter.
  keys_later({keys::kRight, keys::kEnter});
  EXPECT_EQ(console.alert(error), AlertChoice::Retry);
  // Esc closes the box, which comes back with "Quit" lit; Right and space.
  keys_later({keys::kLeft, keys::kEsc, keys::kRight, ' '});
  EXPECT_EQ(console.alert(error), AlertChoice::Retry);

  // A click on a caption; clicks elsewhere do nothing.
  const std::vector<std::string> lines = alert_lines(alert_message(error));
  const AlertLayout box = lay_out_alert(lines, alert_buttons(error), 26, 81);
  device.later = {DeviceEvent::click(box.button_row - 1, box.caption_columns[2]),
                  DeviceEvent::click(box.button_row, box.caption_columns[2] + 3)};
  EXPECT_EQ(console.alert(error), AlertChoice::Default);

  // The cells under the box, the cursor and its shape are back.
  const Screen& screen = console.screen();
  EXPECT_EQ(row_text(screen, 1), "under the box");
  for (int row = box.top; row < box.top + box.height; ++row) {
    for (int column = box.left; column < box.left + box.width; ++column) {
      EXPECT_EQ(screen.at(row, column), (Cell{' ', 0x70})) << row << "," << column;
    }
  }
  EXPECT_TRUE(screen.cursor_shown());
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_column(), 13);
}

TEST_F(AlertTest, HighlightFollowsTheKeys) {
  set_up_window();
  const RunTimeError error = create_error();
  const std::vector<std::string> lines = alert_lines(alert_message(error));
  const std::vector<std::string> buttons = alert_buttons(error);
  const AlertLayout box = lay_out_alert(lines, buttons, 26, 81);
  // Each pass: the keys, then Esc to look at the box as it stood.
  const struct {
    std::vector<int> keys;
    int lit;
  } cases[] = {{{}, 0}, {{keys::kRight}, 1}, {{keys::kRight, keys::kRight}, 2},
               {{keys::kRight, keys::kRight, keys::kRight}, 0}, {{keys::kLeft}, 2},
               {{keys::kTab, keys::kShiftTab}, 0}};
  for (const auto& c : cases) {
    ScriptedDevice scripted;
    TextConsole fresh(scripted);
    fresh.set_up("A Upgrade", [] {});
    for (int key : c.keys) scripted.later.push_back(DeviceEvent::of_key(key));
    // Cancel ends the launcher while the box stands, as it was drawn.
    scripted.later.push_back(DeviceEvent::of(Kind::Cancel));
    expect_end([&] { fresh.alert(error); }, 0);
    for (int i = 0; i < 3; ++i) {
      const uint8_t look = fresh.screen().at(box.button_row, box.caption_columns[i]).attribute;
      EXPECT_EQ(look, i == c.lit ? 0x1F : 0x4F) << c.keys.size() << " keys, button " << i;
    }
  }
}

TEST_F(AlertTest, PlainWindowAlertIgnoresTheCloseBox) {
  device.later = {DeviceEvent::of(Kind::Close), DeviceEvent::of_key('q')};
  expect_end([&] { console.alert(bound_error()); }, 1);
  ASSERT_GE(device.frames.size(), 2u);
  const Screen& shown = device.frames[device.frames.size() - 2];
  EXPECT_EQ(shown.rows(), 25);
  EXPECT_EQ(shown.at(10, 17), (Cell{0xDA, 0x4F}));
}

TEST_F(AlertTest, CloseBoxDuringAnAlertRunsTheCloseAction) {
  set_up_window();
  device.later = {DeviceEvent::of(Kind::Close)};
  EXPECT_THROW(console.alert(create_error()), Closed);
  EXPECT_EQ(console.screen().at(10, 17), (Cell{' ', 0x70}));
}

}  // namespace
}  // namespace mervid::console

#include "mervid/console/terminal_input.h"

#include <gtest/gtest.h>

#include "mervid/console/key_codes.h"

namespace mervid::console {
namespace {

using Kind = DeviceEvent::Kind;

std::vector<int> codes(TerminalInput& input) {
  std::vector<int> out;
  for (const DeviceEvent& event : input.events()) out.push_back(event.kind == Kind::Key ? event.key : -1000 - static_cast<int>(event.kind));
  input.events().clear();
  return out;
}

TEST(TerminalInput, BytesAndSequencesBecomeKeys) {
  const struct {
    std::string bytes;
    std::vector<int> keys;
  } cases[] = {
      {"ay 1", {'a', 'y', ' ', '1'}},
      {"\r", {keys::kEnter}},
      {"\t\x1b[Z", {keys::kTab, keys::kShiftTab}},
      {"\x7f\x08", {keys::kBackspace, keys::kCtrlBackspace}},
      {"\x1b[A\x1b[B\x1b[C\x1b[D", {keys::kUp, keys::kDown, keys::kRight, keys::kLeft}},
      {"\x1b[1;5C\x1b[1;5D\x1b[1;5H\x1b[1;5F", {keys::kCtrlRight, keys::kCtrlLeft, keys::kCtrlHome, keys::kCtrlEnd}},
      {"\x1b[H\x1b[F\x1bOH\x1b[4~", {keys::kHome, keys::kEnd, keys::kHome, keys::kEnd}},
      {"\x1b[5~\x1b[6~\x1b[2~\x1b[3~", {keys::kPgUp, keys::kPgDn, keys::kIns, keys::kDel}},
      {"\x1bOP\x1b[15~\x1b[24~", {keys::kF1, keys::function_key(5), keys::function_key(12)}},
      {"\x1b[1;3S", {keys::kAltF4}},
      {"\x1bx", {keys::kAltLetterBase + 'X'}},
      {"\x17\x14", {keys::kCtrlW, keys::kCtrlT}},
      {"\xC3\xA9", {0x82}},                 // e acute, byte 0x82 of code page 437
      {"\xE2\x82\xAC", {}},                 // the euro sign has no byte there
  };
  for (const auto& c : cases) {
    TerminalInput input;
    input.feed(c.bytes);
    EXPECT_FALSE(input.waiting_for_more()) << c.bytes;
    EXPECT_EQ(codes(input), c.keys) << c.bytes;
  }
}

TEST(TerminalInput, LoneEscWaitsUntilNothingMoreComes) {
  TerminalInput input;
  input.feed("\x1b");
  EXPECT_TRUE(input.waiting_for_more());
  EXPECT_TRUE(codes(input).empty());
  input.settle();
  EXPECT_EQ(codes(input), (std::vector<int>{keys::kEsc}));
  // A sequence split over two reads is one key.
  input.feed("\x1b[");
  input.feed("6~");
  EXPECT_EQ(codes(input), (std::vector<int>{keys::kPgDn}));
}

TEST(TerminalInput, CancelKeysAndClicks) {
  TerminalInput input;
  input.feed("\x03\x1b" "c");
  ASSERT_EQ(input.events().size(), 2u);
  EXPECT_EQ(input.events()[0].kind, Kind::Cancel);
  EXPECT_EQ(input.events()[1].kind, Kind::Cancel);
  input.events().clear();

  input.feed("\x1b[<0;11;5M\x1b[<0;11;5m\x1b[<2;3;3M");
  ASSERT_EQ(input.events().size(), 1u);
  EXPECT_EQ(input.events()[0].kind, Kind::Click);
  EXPECT_EQ(input.events()[0].row, 4);
  EXPECT_EQ(input.events()[0].column, 10);
  input.events().clear();

  // The stand-in's "[Exit]" on row 0, columns 50 to 55, once it is shown.
  input.feed("\x1b[<0;52;1M");
  EXPECT_EQ(input.events().front().kind, Kind::Click);
  input.events().clear();
  input.set_exit_button(true);
  input.feed("\x1b[<0;52;1M");
  EXPECT_EQ(input.events().front().kind, Kind::Exit);
}

}  // namespace
}  // namespace mervid::console

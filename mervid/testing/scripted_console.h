// A console for tests: keys and alert answers are fed in beforehand, and
// every set-up, line, key wait, entry field and alert is recorded with the
// virtual time at which it came.
//
// It keeps the console's promises: the close action runs only inside a line
// output, a key wait or an entry field, after that call's own output, and
// only once the set-up has installed it; "Quit" in an alert ends the run
// with exit status 1. A call that the script has no key or answer for
// throws ScriptExhausted, so that an unexpected wait fails the test instead
// of hanging it.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "mervid/console/console.h"
#include "mervid/platform/clock.h"

namespace mervid::testing {

struct ScriptExhausted : std::logic_error {
  using std::logic_error::logic_error;
};

struct ConsoleEvent {
  enum class Kind { SetUp, Line, KeyWait, Entry, Alert };
  Kind kind = Kind::Line;
  std::uint64_t at = 0;  // virtual milliseconds
  std::string text;      // set-up: the caption; line: its text; entry: the field after the read
  int key = 0;           // key wait and entry: the key that ended it
  console::RunTimeError error;               // alert
  std::optional<console::AlertChoice> choice;  // alert: the answer, none for "Quit"
};

class ScriptedConsole final : public console::Console {
 public:
  explicit ScriptedConsole(platform::Clock& clock) : clock_(clock) {}

  // The script, taken in order.
  void press(int key) { keys_.push_back({key, {}}); }  // a code of console/key_codes.h
  // The key, pressed once `meanwhile` has run while the console waits for
  // it (the user sees to something before answering a prompt).
  void press(int key, std::function<void()> meanwhile) {
    keys_.push_back({key, std::move(meanwhile)});
  }
  void type(std::string_view characters);  // each byte as the key of that character
  void answer(console::AlertChoice choice) { answers_.push_back({choice, {}}); }
  // The answer, given once `meanwhile` has run while the alert is shown (the
  // user mends what failed, say, before choosing "Retry").
  void answer(console::AlertChoice choice, std::function<void()> meanwhile) {
    answers_.push_back({choice, std::move(meanwhile)});
  }
  void answer_quit() { answers_.push_back({std::nullopt, {}}); }
  // The close box clicked at virtual time `at`: taken up by the first line
  // output, key wait or entry field at or after that time.
  void click_close_at(std::uint64_t at) { close_at_ = at; }

  const std::vector<ConsoleEvent>& events() const { return events_; }
  // The texts of the line outputs, with "Press any key to continue..." for
  // each key wait, in order.
  std::vector<std::string> screen() const;
  std::vector<ConsoleEvent> alerts() const;
  bool was_set_up() const { return set_up_; }
  // Keys and answers that were fed in and not taken.
  size_t keys_left() const { return keys_.size(); }
  size_t answers_left() const { return answers_.size(); }

  void set_up(const std::string& caption, std::function<void()> close_action) override;
  void line(std::string_view text) override;
  void key_wait() override;
  int read_one_character(std::string& field) override;
  console::AlertChoice alert(const console::RunTimeError& error) override;

 private:
  ConsoleEvent& record(ConsoleEvent::Kind kind, std::string text = {});
  void take_up_close_request();
  int next_key(const char* what);

  platform::Clock& clock_;
  struct Key {
    int code;
    std::function<void()> meanwhile;
  };
  std::deque<Key> keys_;
  struct Answer {
    std::optional<console::AlertChoice> choice;  // none: "Quit"
    std::function<void()> meanwhile;
  };
  std::deque<Answer> answers_;
  std::optional<std::uint64_t> close_at_;
  std::function<void()> close_action_;
  bool set_up_ = false;
  std::vector<ConsoleEvent> events_;
};

}  // namespace mervid::testing

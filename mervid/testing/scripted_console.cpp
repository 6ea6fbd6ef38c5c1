#include "mervid/testing/scripted_console.h"

#include <cctype>

#include "mervid/console/key_codes.h"
#include "mervid/platform/process_end.h"

namespace mervid::testing {
namespace {

constexpr const char* kKeyPrompt = "Press any key to continue...";

bool ends_entry_without_character(int key) {
  namespace keys = console::keys;
  return key == keys::kEnter || key == keys::kEsc || key == keys::kPgUp || key == keys::kPgDn ||
         key == keys::kCtrlW;
}

}  // namespace

void ScriptedConsole::type(std::string_view characters) {
  for (char c : characters) press(static_cast<unsigned char>(c));
}

std::vector<std::string> ScriptedConsole::screen() const {
  std::vector<std::string> texts;
  for (const ConsoleEvent& event : events_) {
    if (event.kind == ConsoleEvent::Kind::Line) texts.push_back(event.text);
    if (event.kind == ConsoleEvent::Kind::KeyWait) texts.push_back(kKeyPrompt);
  }
  return texts;
}

std::vector<ConsoleEvent> ScriptedConsole::alerts() const {
  std::vector<ConsoleEvent> found;
  for (const ConsoleEvent& event : events_) {
    if (event.kind == ConsoleEvent::Kind::Alert) found.push_back(event);
  }
  return found;
}

ConsoleEvent& ScriptedConsole::record(ConsoleEvent::Kind kind, std::string text) {
  ConsoleEvent event;
  event.kind = kind;
  event.at = clock_.milliseconds();
  event.text = std::move(text);
  events_.push_back(std::move(event));
  return events_.back();
}

void ScriptedConsole::take_up_close_request() {
  if (!set_up_ || !close_at_ || clock_.milliseconds() < *close_at_) return;
  close_at_.reset();
  if (close_action_) close_action_();
}

int ScriptedConsole::next_key(const char* what) {
  if (keys_.empty()) throw ScriptExhausted(std::string("no key left for ") + what);
  Key key = std::move(keys_.front());
  keys_.pop_front();
  if (key.meanwhile) key.meanwhile();
  return key.code;
}

void ScriptedConsole::set_up(const std::string& caption, std::function<void()> close_action) {
  record(ConsoleEvent::Kind::SetUp, caption);
  close_action_ = std::move(close_action);
  set_up_ = true;
}

void ScriptedConsole::line(std::string_view text) {
  record(ConsoleEvent::Kind::Line, std::string(text));
  take_up_close_request();
}

void ScriptedConsole::key_wait() {
  size_t index = events_.size();
  record(ConsoleEvent::Kind::KeyWait);
  take_up_close_request();
  events_[index].key = next_key("a key wait");
}

int ScriptedConsole::read_one_character(std::string& field) {
  take_up_close_request();
  for (;;) {
    int key = next_key("an entry field");
    if (console::keys::is_character(key)) {
      field.assign(1, static_cast<char>(std::toupper(key)));
    } else if (!ends_entry_without_character(key)) {
      continue;  // moves or edits within the field, or is ignored
    }
    record(ConsoleEvent::Kind::Entry, field).key = key;
    return key;
  }
}

console::AlertChoice ScriptedConsole::alert(const console::RunTimeError& error) {
  if (answers_.empty()) {
    record(ConsoleEvent::Kind::Alert).error = error;
    throw ScriptExhausted("no answer left for the alert \"" + error.description + "\"");
  }
  Answer next = std::move(answers_.front());
  answers_.pop_front();
  if (next.meanwhile) next.meanwhile();
  ConsoleEvent& event = record(ConsoleEvent::Kind::Alert);
  event.error = error;
  event.choice = next.choice;
  if (!next.choice) throw platform::ProcessEnd{1};
  const console::AlertChoice answer = *next.choice;
  bool offered = answer == console::AlertChoice::Retry ? error.can_retry : error.can_default;
  if (!offered) throw ScriptExhausted("the alert \"" + error.description + "\" lacks that button");
  return answer;
}

}  // namespace mervid::testing

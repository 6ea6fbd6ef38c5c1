/*
 * Draws into one Screen, pushes it to the device and takes the device's events by two routes.
 * show() refreshes and polls without waiting: it queues keys in typeahead_ and notes closing and
 * log-off in flags, which it acts on once no event is left. next_input() empties that queue first
 * and only then waits on the device, so typed input keeps its order. The public calls rest on
 * these two, and a run that must end leaves through a ProcessEnd exception.
 */
#include "mervid/console/text_console.h"

#include <utility>

#include "mervid/console/alert_box.h"
#include "mervid/console/entry_field.h"
#include "mervid/console/key_codes.h"
#include "mervid/console/window_layout.h"
#include "mervid/platform/process_end.h"

namespace mervid::console {
namespace {

constexpr ColourSetting kPlainColours = {colours::kPlain, colours::kBlackOnGrey};
constexpr ColourSetting kSetUpColours = {colours::kBlackOnGrey, colours::kWhiteOnGreen};
constexpr size_t kTypeaheadLimit = 64;
constexpr int kQuitStatus = 1;

}  // namespace

TextConsole::TextConsole(ConsoleDevice& device)
    : device_(device), screen_(layout::kPlainRows, layout::kPlainColumns, kPlainColours) {}

void TextConsole::set_up(const std::string& caption, std::function<void()> close_action) {
  close_action_ = std::move(close_action);
  close_requested_ = false;
  typeahead_.clear();
  // The reset comes before the device's set-up, which is handed the screen at its new size.
  screen_.reset(layout::kRows, layout::kColumns, kSetUpColours);
  device_.set_up(caption, screen_);
}

void TextConsole::line(std::string_view text) {
  // Breaking the line before the text leaves the cursor behind the text, where key_wait() echoes
  // the key after its prompt.
  screen_.new_line();
  screen_.write(text);
  show();
}

void TextConsole::show() {
  device_.refresh(screen_);
  while (std::optional<DeviceEvent> event = device_.poll_event()) {
    switch (event->kind) {
      case DeviceEvent::Kind::Key:
      case DeviceEvent::Kind::Cancel:
      case DeviceEvent::Kind::InputEnd:
        // Cancel and InputEnd wait their turn too: with "A" and then a cancel queued, the next
        // read returns "A" and the one after it ends the run. Once 64 events wait, newcomers are
        // dropped.
        if (typeahead_.size() < kTypeaheadLimit) typeahead_.push_back(*event);
        break;
      case DeviceEvent::Kind::Close:
      case DeviceEvent::Kind::Exit:
        if (close_action_) close_requested_ = true;
        break;
      case DeviceEvent::Kind::SessionEnd:
        session_ending_ = true;
        break;
      case DeviceEvent::Kind::Click:
        break;
    }
  }
  // Log-off goes first: when both flags are set, the close action does not run.
  if (session_ending_) throw platform::ProcessEnd{0};
  if (close_requested_) run_close_action();
}

void TextConsole::run_close_action() {
  // Cleared before the call, because a line written by the action comes back through show() and
  // would start the action again.
  close_requested_ = false;
  if (close_action_) close_action_();
}

void TextConsole::end_without_key(const char* report) {
  device_.write_error(report);
  throw platform::ProcessEnd{0};
}

DeviceEvent TextConsole::next_input() {
  for (;;) {
    DeviceEvent event;
    if (!typeahead_.empty()) {
      event = typeahead_.front();
      typeahead_.pop_front();
    } else {
      event = device_.wait_event();
    }
    switch (event.kind) {
      case DeviceEvent::Kind::Key:
      case DeviceEvent::Kind::Click:
        return event;
      case DeviceEvent::Kind::Close:
      case DeviceEvent::Kind::Exit:
        // Handed back rather than run here, so that an alert can take its box down before the
        // action writes.
        if (close_action_) return DeviceEvent::of(DeviceEvent::Kind::Close);
        break;  // the plain window drops it
      case DeviceEvent::Kind::SessionEnd:
        throw platform::ProcessEnd{0};
      case DeviceEvent::Kind::Cancel:
        end_without_key(kCancelReport);
      case DeviceEvent::Kind::InputEnd:
        end_without_key(kInputEndReport);
    }
  }
}

std::optional<int> TextConsole::next_key() {
  for (;;) {
    DeviceEvent event = next_input();
    if (event.kind == DeviceEvent::Kind::Close) {
      run_close_action();
      return std::nullopt;
    }
    if (event.kind == DeviceEvent::Kind::Key) return event.key;
  }
}

void TextConsole::key_wait() {
  line(kKeyPrompt);
  std::optional<int> key = next_key();
  if (key && keys::is_character(*key)) {
    screen_.put(static_cast<unsigned char>(*key));
    show();
  }
}

int TextConsole::read_one_character(std::string& field) {
  // The caller's own text is cut to one character: an empty one becomes a blank, "YES" becomes
  // "Y". `original` keeps that cut form for apply_field_key().
  if (field.empty()) field = " ";
  field.resize(1);
  const std::string original = field;
  screen_.settle_cursor();
  const int row = screen_.cursor_row();
  const int column = screen_.cursor_column();
  const uint8_t look = screen_.colours().enhanced;
  auto draw_field = [&] {
    screen_.draw(row, column, field, look);
    screen_.move_cursor(row, column);
    show();
  };
  draw_field();
  int key = 0;
  while (std::optional<int> next = next_key()) {
    key = *next;
    FieldOutcome outcome = apply_field_key(key, field, original);
    draw_field();
    if (outcome != FieldOutcome::Stays) break;
  }
  // The next line output starts on the last row.
  screen_.move_cursor(screen_.rows() - 2, 0);
  return key;
}

AlertChoice TextConsole::alert(const RunTimeError& error) {
  const std::vector<std::string> lines = alert_lines(alert_message(error));
  const std::vector<std::string> buttons = alert_buttons(error);
  for (;;) {
    switch (show_alert_once(lines, buttons)) {
      case Choice::None:
        continue;  // Esc: the alert comes back
      case Choice::Quit:
        // The report goes out before the throw, so alert() returns to its caller only for Retry or
        // Default.
        device_.write_error(quit_report(error));
        throw platform::ProcessEnd{kQuitStatus};
      case Choice::Retry:
        return AlertChoice::Retry;
      case Choice::Default:
        return AlertChoice::Default;
    }
  }
}

TextConsole::Choice TextConsole::show_alert_once(const std::vector<std::string>& lines,
                                                 const std::vector<std::string>& buttons) {
  const AlertLayout box = lay_out_alert(lines, buttons, screen_.rows(), screen_.columns());
  // Saved before anything is drawn, since the box overwrites these cells and put_back() needs
  // them.
  const SavedCells saved = screen_.save(box.top, box.left, box.height, box.width);
  const int cursor_row = screen_.cursor_row();
  const int cursor_column = screen_.cursor_column();
  const bool cursor_shown = screen_.cursor_shown();
  auto put_back = [&] {
    screen_.restore(saved);
    screen_.show_cursor(cursor_shown);
    screen_.move_cursor(cursor_row, cursor_column);
  };

  screen_.show_cursor(false);
  int highlighted = 0;
  std::optional<int> chosen;
  bool closing = false;
  draw_alert(screen_, lines, buttons, box, highlighted);
  show();
  while (!chosen && !closing) {
    DeviceEvent event = next_input();
    if (event.kind == DeviceEvent::Kind::Close) {
      closing = true;
      break;
    }
    if (event.kind == DeviceEvent::Kind::Click) {
      chosen = button_at(box, buttons, event.row, event.column);
      continue;
    }
    AlertStep step = alert_key(event.key, buttons, highlighted);
    if (step.kind == AlertStep::Kind::Choose) chosen = step.button;
    if (step.kind == AlertStep::Kind::Close) break;
    if (step.kind == AlertStep::Kind::Highlight) {
      highlighted = step.button;
      draw_alert(screen_, lines, buttons, box, highlighted);
      show();
    }
  }
  put_back();
  show();
  // With the box already gone, lines that the action writes land on the restored screen and stay
  // there.
  if (closing) run_close_action();
  if (!chosen) return Choice::None;
  // Matched by caption because the buttons depend on the error, so an index has no fixed meaning;
  // other captions count as Quit.
  const std::string& caption = buttons[*chosen];
  if (caption == "Retry") return Choice::Retry;
  if (caption == "Default") return Choice::Default;
  return Choice::Quit;
}

}  // namespace mervid::console

// The console as the launcher's run sees it: line output, the progress line,
// the key wait, the one-character entry field and the run-time error alert.
//
// The run writes and asks only through this interface. The program wires in
// the console window (or, natively, its terminal stand-in); tests wire in a
// scripted console that feeds keys and alert choices and records every line.
//
// Window events (paints, the close box, the "Exit" button, a request to log
// off) are taken up only inside these calls, never between them: a close
// request made while the run pauses or waits for its script takes effect at
// the next call, once that call's own output is done.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "mervid/console/key_codes.h"

namespace mervid::console {

// The key code that the entry field reports for Esc.
inline constexpr int kKeyEsc = keys::kEsc;

// One routine active when a run-time error was raised: its name and the
// source line it stood at. The innermost routine comes first.
struct CallFrame {
  std::string routine;
  int line = 0;
};

// A run-time error of the launcher, as its alert shows it:
// "Error BASE/<code>  <description>: <file name or operation>" and, where
// the system reported an error number, "(DOS Error <number>)".
struct RunTimeError {
  std::string subsystem = "BASE";
  int code = 0;
  std::string description;  // empty: none
  std::string file_name;    // empty: none
  std::string operation;    // shown only where there is no file name
  unsigned long system_error = 0;  // 0: no second line
  bool can_retry = false;          // offers "Retry"
  bool can_default = false;        // offers "Default"
  std::vector<CallFrame> called_from;
};

// What the user chose in an alert. "Quit" never comes back: the console
// writes the error to the standard error stream and ends the launcher with
// exit status 1.
enum class AlertChoice { Retry, Default };

class Console {
 public:
  virtual ~Console() = default;

  // The window set-up, after the settings were read: the window comes up
  // afresh with the caption label "<caption>", the "Exit" button and the
  // divider; the screen is cleared and the cursor put at the top left.
  // From here on the close box and the "Exit" button run `close_action`.
  // Output before the set-up shows in the plain window.
  virtual void set_up(const std::string& caption, std::function<void()> close_action) = 0;

  // Line output: moves to the start of the next line, then writes `text`
  // (bytes, one character each). An empty text leaves an empty line.
  virtual void line(std::string_view text) = 0;

  // "Press any key to continue..." on a new line, then a wait for one key.
  virtual void key_wait() = 0;

  // The one-character entry field at the cursor, bound to `field` (letters
  // stored in upper case), read until one of its ending keys. Returns the
  // code of the key that ended the read (kKeyEsc for Esc).
  virtual int read_one_character(std::string& field) = 0;

  // Shows the alert for `error` until a button is chosen. Returns only for
  // "Retry" and "Default", and only where `error` offers them.
  virtual AlertChoice alert(const RunTimeError& error) = 0;
};

// The progress line: the percentage right-aligned in three characters,
// then "%".
inline void SHOWPROGRESSPERCENT(Console& console, int percent) {
  char text[16];
  std::snprintf(text, sizeof text, "%3d%%", percent);
  console.line(text);
}

}  // namespace mervid::console

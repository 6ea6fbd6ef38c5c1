// The run-time error alert drawn in the console: its text composed from the
// error, its lines broken to fit, the box's size and place, its look, the
// buttons with their highlight, and what a key or a click does in it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "mervid/console/console.h"
#include "mervid/console/screen.h"

namespace mervid::console {

// "Error BASE/<code>  <description>: <file or operation>", then, where the
// system reported a number, ";(DOS Error <number>)": a ";" parts the lines.
std::string alert_message(const RunTimeError& error);

// The message split at each ";", each part broken while longer than 57
// characters: at its last blank within the first 57, else at its first blank
// up to the 77th, else after 77 characters. The blank at a break goes.
std::vector<std::string> alert_lines(std::string_view message);

// "Quit", then "Retry" and "Default" where the error offers them.
std::vector<std::string> alert_buttons(const RunTimeError& error);

// What "Quit" writes to the standard error stream: a line break, line 1 (and
// a blank and line 2), then "Called from <routine>(<line>)  " per routine.
std::string quit_report(const RunTimeError& error);

struct AlertLayout {
  int top = 0, left = 0, height = 0, width = 0;  // the box, frame included
  std::vector<int> line_columns;                 // where each line starts
  int button_row = 0;
  std::vector<int> caption_columns;              // where each caption starts
};

AlertLayout lay_out_alert(const std::vector<std::string>& lines,
                          const std::vector<std::string>& buttons, int rows, int columns);

// The framed box in white on red, the lines, and the buttons, the
// highlighted one in white on blue.
void draw_alert(Screen& screen, const std::vector<std::string>& lines,
                const std::vector<std::string>& buttons, const AlertLayout& layout,
                int highlighted);

// The button whose cells (its caption with a blank either side) hold the
// cell, if any.
std::optional<int> button_at(const AlertLayout& layout, const std::vector<std::string>& buttons,
                             int row, int column);

struct AlertStep {
  enum class Kind { Stay, Highlight, Choose, Close };
  Kind kind = Kind::Stay;
  int button = 0;
};

// What a key does in an alert whose button `highlighted` is lit.
AlertStep alert_key(int key, const std::vector<std::string>& buttons, int highlighted);

}  // namespace mervid::console

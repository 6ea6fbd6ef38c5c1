#include "mervid/console/alert_box.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "mervid/console/key_codes.h"

namespace mervid::console {
namespace {

constexpr size_t kBreakWithin = 57;
constexpr size_t kLongestLine = 77;
constexpr int kButtonPadding = 4;  // each button counts its caption plus this

// Box-drawing bytes of code page 437.
constexpr unsigned char kTopLeft = 0xDA, kTopRight = 0xBF, kBottomLeft = 0xC0,
                        kBottomRight = 0xD9, kHorizontal = 0xC4, kVertical = 0xB3;

std::vector<std::string_view> split_at_semicolons(std::string_view message) {
  std::vector<std::string_view> parts;
  for (;;) {
    size_t semicolon = message.find(';');
    parts.push_back(message.substr(0, semicolon));
    if (semicolon == std::string_view::npos) return parts;
    message.remove_prefix(semicolon + 1);
  }
}

// Where a line longer than kBreakWithin is broken, and whether a blank
// stands there.
std::pair<size_t, bool> break_point(std::string_view line) {
  size_t last = line.substr(0, kBreakWithin).find_last_of(' ');
  if (last != std::string_view::npos && last > 0) return {last, true};
  size_t first = line.find(' ', kBreakWithin);
  if (first != std::string_view::npos && first < kLongestLine) return {first, true};
  return {kLongestLine, false};
}

int buttons_width(const std::vector<std::string>& buttons) {
  int width = 0;
  for (const std::string& caption : buttons) width += static_cast<int>(caption.size()) + kButtonPadding;
  return width;
}

unsigned char lower(char c) { return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

std::string alert_message(const RunTimeError& error) {
  std::string text = "Error " + error.subsystem + "/" + std::to_string(error.code);
  if (!error.description.empty()) text += "  " + error.description;
  if (!error.file_name.empty()) {
    text += ": " + error.file_name;
  } else if (!error.operation.empty()) {
    text += ": " + error.operation;
  }
  if (error.system_error != 0) text += ";(DOS Error " + std::to_string(error.system_error) + ")";
  return text;
}

std::vector<std::string> alert_lines(std::string_view message) {
  std::vector<std::string> lines;
  for (std::string_view part : split_at_semicolons(message)) {
    while (part.size() > kBreakWithin) {
      auto [at, blank] = break_point(part);
      lines.emplace_back(part.substr(0, at));
      part.remove_prefix(blank ? at + 1 : at);
    }
    lines.emplace_back(part);
  }
  return lines;
}

std::vector<std::string> alert_buttons(const RunTimeError& error) {
  std::vector<std::string> buttons = {"Quit"};
  if (error.can_retry) buttons.push_back("Retry");
  if (error.can_default) buttons.push_back("Default");
  return buttons;
}

std::string quit_report(const RunTimeError& error) {
  const std::string message = alert_message(error);
  std::vector<std::string_view> parts = split_at_semicolons(message);
  std::string report = "\r\n" + std::string(parts[0]);
  for (size_t i = 1; i < parts.size(); ++i) report += " " + std::string(parts[i]);
  report += "\r\n";
  for (const CallFrame& frame : error.called_from) {
    char line[64];
    std::snprintf(line, sizeof line, "(%d)  \r\n", frame.line);
    report += "Called from " + frame.routine + line;
  }
  return report;
}

AlertLayout lay_out_alert(const std::vector<std::string>& lines,
                          const std::vector<std::string>& buttons, int rows, int columns) {
  int inner = buttons_width(buttons);
  for (const std::string& line : lines) inner = std::max(inner, static_cast<int>(line.size()));
  const int count = static_cast<int>(lines.size());

  AlertLayout layout;
  layout.width = inner + 4;
  layout.height = count + 4;
  layout.top = std::max(0, (rows - count - 4) / 2);
  layout.left = std::max(0, (columns - inner - 4) / 2);
  const int inner_left = layout.left + 2;
  for (const std::string& line : lines) {
    layout.line_columns.push_back(inner_left + (inner - static_cast<int>(line.size())) / 2);
  }
  // The buttons as drawn: a blank, the caption and a blank each, two
  // columns apart, so each caption starts four columns after the last ends.
  const int group = buttons_width(buttons) - 2;
  int caption = inner_left + (inner - group) / 2 + 1;
  for (const std::string& name : buttons) {
    layout.caption_columns.push_back(caption);
    caption += static_cast<int>(name.size()) + kButtonPadding;
  }
  layout.button_row = layout.top + count + 2;
  return layout;
}

void draw_alert(Screen& screen, const std::vector<std::string>& lines,
                const std::vector<std::string>& buttons, const AlertLayout& layout,
                int highlighted) {
  const uint8_t box = colours::kWhiteOnRed;
  const int right = layout.left + layout.width - 1;
  const int bottom = layout.top + layout.height - 1;
  for (int row = layout.top; row <= bottom; ++row) {
    const bool edge = row == layout.top || row == bottom;
    screen.fill(row, layout.left, layout.width, edge ? kHorizontal : ' ', box);
    screen.fill(row, layout.left, 1, edge ? (row == layout.top ? kTopLeft : kBottomLeft) : kVertical, box);
    screen.fill(row, right, 1, edge ? (row == layout.top ? kTopRight : kBottomRight) : kVertical, box);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    screen.draw(layout.top + 1 + static_cast<int>(i), layout.line_columns[i], lines[i], box);
  }
  for (size_t i = 0; i < buttons.size(); ++i) {
    const uint8_t look = static_cast<int>(i) == highlighted ? colours::kWhiteOnBlue : box;
    screen.draw(layout.button_row, layout.caption_columns[i] - 1, " " + buttons[i] + " ", look);
  }
}

std::optional<int> button_at(const AlertLayout& layout, const std::vector<std::string>& buttons,
                             int row, int column) {
  if (row != layout.button_row) return std::nullopt;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const int first = layout.caption_columns[i] - 1;
    const int last = layout.caption_columns[i] + static_cast<int>(buttons[i].size());
    if (column >= first && column <= last) return static_cast<int>(i);
  }
  return std::nullopt;
}

AlertStep alert_key(int key, const std::vector<std::string>& buttons, int highlighted) {
  const int count = static_cast<int>(buttons.size());
  switch (key) {
    case keys::kRight:
    case keys::kTab:
      return {AlertStep::Kind::Highlight, (highlighted + 1) % count};
    case keys::kLeft:
    case keys::kShiftTab:
      return {AlertStep::Kind::Highlight, (highlighted + count - 1) % count};
    case keys::kEnter:
    case keys::kSpace:
      return {AlertStep::Kind::Choose, highlighted};
    case keys::kEsc:
      return {AlertStep::Kind::Close, 0};
    default:
      break;
  }
  if (keys::is_character(key)) {
    for (int i = 0; i < count; ++i) {
      if (!buttons[i].empty() && lower(buttons[i][0]) == lower(static_cast<char>(key))) {
        return {AlertStep::Kind::Choose, i};
      }
    }
  }
  return {AlertStep::Kind::Stay, highlighted};
}

}  // namespace mervid::console

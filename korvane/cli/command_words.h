// Splitting a Windows command line into words, by the program's own rules
// rather than the C runtime's, so that every build splits alike.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::cli {

// Splits a command line (UTF-8) into words:
// - blanks and tabs outside double quotes separate words; runs of them count
//   as one separator and those at the start are passed over;
// - a double quote turns quoting on or off and is itself dropped;
// - n backslashes followed by a double quote give n/2 backslashes; when n is
//   odd that double quote stands for itself; backslashes followed by anything
//   else stand for themselves;
// - inside quotes, a closing double quote directly followed by another one
//   gives one double quote, both are used up, and quoting is then off.
// A line of nothing but blanks and tabs, or an empty one, gives no word; the
// caller decides what stands for the program name then.
std::vector<std::string> split_command_words(std::string_view command_line);

}  // namespace korvane::cli

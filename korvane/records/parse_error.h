// A fault in the quoting of a record, and the words that report it.
#pragma once

#include <cstdint>
#include <string>

namespace korvane::records {

enum class ParseCause {
  BareQuote,  // a double quote inside a field that does not begin with one
  Quote,      // a closing quote followed by something else, or a quoted field never closed
};

struct ParseError {
  uint64_t start_line = 0;  // the physical line on which the record begins
  uint64_t line = 0;        // the physical line of the fault
  uint64_t column = 0;      // 1 plus the bytes before the fault in its line
  ParseCause cause = ParseCause::Quote;
};

// The short form where the fault lies on the record's start line, else the
// long form that names both lines.
std::string describe(const ParseError& error);

}  // namespace korvane::records

#include "korvane/records/parse_error.h"

namespace korvane::records {
namespace {

const char* cause_text(ParseCause cause) {
  switch (cause) {
    case ParseCause::BareQuote:
      return "bare \" in non-quoted-field";
    case ParseCause::Quote:
      break;
  }
  return "extraneous or missing \" in quoted-field";
}

}  // namespace

std::string describe(const ParseError& error) {
  std::string place = "parse error on line " + std::to_string(error.line) + ", column " +
                      std::to_string(error.column) + ": " + cause_text(error.cause);
  if (error.line == error.start_line) return place;
  return "record on line " + std::to_string(error.start_line) + "; " + place;
}

}  // namespace korvane::records

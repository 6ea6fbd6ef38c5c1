#include "korvane/records/record_reader.h"

#include <utility>

#include "korvane/records/parse_error.h"

namespace korvane::records {
namespace {

constexpr char kSeparator = '\t';
constexpr char kQuote = '"';
constexpr size_t kKeptFieldCapacity = 1024;

enum class Step { NextField, Complete, ParseFault, ReadFault };

// Splits one record into fields, taking further physical lines while a
// quoted field stays open across line ends. The fields' strings of the
// record before are written over, so that their memory serves again.
class RecordParser {
 public:
  RecordParser(LineReader& lines, const PhysicalLine& first, std::vector<std::string>& fields)
      : lines_(lines), line_(first), start_line_(first.number), fields_(fields) {}

  Step run() {
    Step step;
    do {
      step = at_quote() ? quoted_field() : unquoted_field();
    } while (step == Step::NextField);
    fields_.resize(count_);
    return step;
  }

  const ParseError& error() const { return error_; }

 private:
  bool at_quote() const { return pos_ < line_.text.size() && line_.text[pos_] == kQuote; }

  // The string of the next field, emptied. A long field's memory is not
  // kept for the records after it.
  std::string& next_field() {
    if (count_ == fields_.size()) fields_.emplace_back();
    std::string& field = fields_[count_];
    if (field.capacity() > kKeptFieldCapacity) std::string().swap(field);
    field.clear();
    return field;
  }

  Step unquoted_field() {
    std::string_view rest = line_.text.substr(pos_);
    size_t separator = rest.find(kSeparator);
    std::string_view field = rest.substr(0, separator);
    size_t quote = field.find(kQuote);
    if (quote != std::string_view::npos) {
      return fault(ParseCause::BareQuote, line_.number, pos_ + quote + 1);
    }
    next_field().assign(field);
    ++count_;
    if (separator != std::string_view::npos) {
      pos_ += separator + 1;
      return Step::NextField;
    }
    return line_.end == LineEnd::ReadFailure ? Step::ReadFault : Step::Complete;
  }

  Step quoted_field() {
    std::string& text = next_field();
    ++pos_;  // the opening quote
    while (true) {
      std::string_view rest = line_.text.substr(pos_);
      size_t quote = rest.find(kQuote);
      if (quote != std::string_view::npos) {
        text.append(rest.substr(0, quote));
        size_t quote_pos = pos_ + quote;
        if (quote_pos + 1 < line_.text.size() && line_.text[quote_pos + 1] == kQuote) {
          text.push_back(kQuote);  // a doubled quote stands for one
          pos_ = quote_pos + 2;
          continue;
        }
        return close_field(quote_pos);
      }
      text.append(rest);
      if (line_.end == LineEnd::ReadFailure) return Step::ReadFault;
      if (line_.end == LineEnd::EndOfText) {
        return fault(ParseCause::Quote, line_.number, line_.length_with_end() + 1);
      }
      text.push_back('\n');
      if (!continue_on_next_line()) return Step::ParseFault;
    }
  }

  // Moves to the next physical line inside an open quoted field. At the end
  // of the text the fault lies after the last line that holds some of the
  // field: a last line left empty once its CR was dropped holds none.
  bool continue_on_next_line() {
    uint64_t last_number = line_.number;
    uint64_t last_length = line_.length_with_end();
    if (!lines_.next(line_) || (line_.end == LineEnd::EndOfText && line_.text.empty())) {
      fault(ParseCause::Quote, last_number, last_length + 1);
      return false;
    }
    pos_ = 0;
    return true;
  }

  Step close_field(size_t quote_pos) {
    size_t after = quote_pos + 1;
    if (after == line_.text.size()) {
      // Before a read failure, what would have followed the quote is unknown.
      if (line_.end == LineEnd::ReadFailure) return Step::ReadFault;
      ++count_;
      return Step::Complete;
    }
    if (line_.text[after] != kSeparator) {
      return fault(ParseCause::Quote, line_.number, quote_pos + 1);
    }
    ++count_;
    pos_ = after + 1;
    return Step::NextField;
  }

  Step fault(ParseCause cause, uint64_t line, uint64_t column) {
    error_ = {start_line_, line, column, cause};
    return Step::ParseFault;
  }

  LineReader& lines_;
  PhysicalLine line_;
  size_t pos_ = 0;
  uint64_t start_line_;
  std::vector<std::string>& fields_;
  size_t count_ = 0;  // fields of this record so far
  ParseError error_;
};

}  // namespace

RecordReader::RecordReader(ByteSource& source) : lines_(source) {}

ReadOutcome RecordReader::next(std::vector<std::string>& fields, std::string& error_text) {
  if (final_outcome_) {
    fields.clear();
    if (*final_outcome_ == ReadOutcome::Error) error_text = final_error_;
    return *final_outcome_;
  }
  PhysicalLine line;
  do {
    if (!lines_.next(line)) {
      fields.clear();
      return finish(ReadOutcome::EndOfInput);
    }
  } while (line.text.empty() && line.end != LineEnd::ReadFailure);  // blank lines are no records

  RecordParser parser(lines_, line, fields);
  Step step = parser.run();
  if (step == Step::Complete) return ReadOutcome::Record;
  fields.clear();
  error_text = step == Step::ParseFault ? describe(parser.error()) : lines_.failure();
  return finish(ReadOutcome::Error, error_text);
}

ReadOutcome RecordReader::finish(ReadOutcome outcome, std::string error_text) {
  final_outcome_ = outcome;
  final_error_ = std::move(error_text);
  return outcome;
}

}  // namespace korvane::records

#include "korvane/records/record_reader.h"

#include <utility>

#include "korvane/records/parse_error.h"
#include "korvane/text/utf8.h"

namespace korvane::records {
namespace {

constexpr char kSeparator = '\t';
constexpr char kQuote = '"';
// A field string of the record before keeps its memory for the next record
// up to this size.
constexpr size_t kKeptFieldCapacity = 1024;

enum class Step { NextField, Complete, ParseFault, ReadFault };


// Splits one record into fields as its lines come in pieces, taking further
// physical lines while a quoted field stays open across line ends. The
// field strings of the record before are written over, so that their memory
// serves again.
class RecordParser {
 public:
  RecordParser(LineReader& lines, const LinePiece& first, const RecordLimits& limits,
               std::vector<std::string>& fields)
      : lines_(lines), piece_(first), start_line_(first.number), limits_(limits), fields_(fields) {}

  Step run() {
    Step step;
    do {
      step = field();
    } while (step == Step::NextField);
    fields_.resize(count_);
    return step;
  }

  const ParseError& error() const { return error_; }

 private:
  // The text of the field being read, or nullptr for a field beyond the
  // fields that the record keeps.
  std::string* begin_field() {
    full_ = false;
    if (count_ >= limits_.max_fields) return nullptr;
    if (count_ == fields_.size()) fields_.emplace_back();
    std::string& field = fields_[count_++];
    if (field.capacity() > kKeptFieldCapacity) std::string().swap(field);
    field.clear();
    return &field;
  }

  // Keeps what fits of the field: whole characters (a piece never ends inside
  // one), and nothing after the first that does not fit.
  void append(std::string* field, std::string_view text) {
    if (!field || full_) return;
    const size_t room = limits_.max_field_bytes - field->size();
    if (text.size() <= room) {
      field->append(text);
      return;
    }
    field->append(text::cut_utf8(text, room));
    full_ = true;
  }

  std::string_view rest() const { return piece_.text.substr(pos_); }
  uint64_t column_at(size_t pos) const { return piece_.offset + pos + 1; }

  // Moves to the next piece of the same line; there is one, as the line has
  // not ended.
  void next_piece() {
    lines_.next(piece_);
    pos_ = 0;
  }

  Step field() {
    while (pos_ == piece_.text.size() && !piece_.ends_line()) next_piece();
    if (pos_ < piece_.text.size() && piece_.text[pos_] == kQuote) {
      ++pos_;
      return quoted_field();
    }
    return unquoted_field();
  }

  Step unquoted_field() {
    std::string* field = begin_field();
    for (;;) {
      const std::string_view text = rest();
      const size_t separator = text.find(kSeparator);
      const size_t quote = text.substr(0, separator).find(kQuote);
      if (quote != std::string_view::npos) {
        return fault(ParseCause::BareQuote, piece_.number, column_at(pos_ + quote));
      }
      if (separator != std::string_view::npos) {
        append(field, text.substr(0, separator));
        pos_ += separator + 1;
        return Step::NextField;
      }
      append(field, text);
      pos_ = piece_.text.size();
      if (piece_.ends_line()) return piece_.end == LineEnd::ReadFailure ? Step::ReadFault : Step::Complete;
      next_piece();
    }
  }

  Step quoted_field() {
    std::string* field = begin_field();
    for (;;) {
      const std::string_view text = rest();
      const size_t quote = text.find(kQuote);
      if (quote == std::string_view::npos) {
        append(field, text);
        pos_ = piece_.text.size();
        switch (piece_.end) {
          case LineEnd::Continues:
            next_piece();
            continue;
          case LineEnd::ReadFailure:
            return Step::ReadFault;
          case LineEnd::EndOfText:
            return fault(ParseCause::Quote, piece_.number, piece_.length_with_end() + 1);
          case LineEnd::Newline:
            append(field, "\n");
            if (!continue_on_next_line()) return Step::ParseFault;
            continue;
        }
      }
      append(field, text.substr(0, quote));
      const uint64_t quote_line = piece_.number;
      const uint64_t quote_column = column_at(pos_ + quote);
      pos_ += quote + 1;
      while (pos_ == piece_.text.size() && !piece_.ends_line()) next_piece();
      if (pos_ == piece_.text.size()) {
        // The line ends with the closing quote. Before a read failure, what
        // would have followed the quote is unknown.
        return piece_.end == LineEnd::ReadFailure ? Step::ReadFault : Step::Complete;
      }
      const char after = piece_.text[pos_];
      if (after == kQuote) {  // a doubled quote stands for one
        append(field, "\"");
        ++pos_;
        continue;
      }
      if (after != kSeparator) return fault(ParseCause::Quote, quote_line, quote_column);
      ++pos_;
      return Step::NextField;
    }
  }

  // Moves to the next physical line inside an open quoted field. At the end
  // of the text the fault lies after the last line that holds some of the
  // field: a last line left empty once its CR was dropped holds none.
  bool continue_on_next_line() {
    const uint64_t last_number = piece_.number;
    const uint64_t last_length = piece_.length_with_end();
    if (!lines_.next(piece_) || (piece_.end == LineEnd::EndOfText && piece_.is_blank())) {
      fault(ParseCause::Quote, last_number, last_length + 1);
      return false;
    }
    pos_ = 0;
    return true;
  }

  Step fault(ParseCause cause, uint64_t line, uint64_t column) {
    error_ = {start_line_, line, column, cause};
    return Step::ParseFault;
  }

  LineReader& lines_;
  LinePiece piece_;
  size_t pos_ = 0;
  uint64_t start_line_;
  const RecordLimits& limits_;
  std::vector<std::string>& fields_;
  size_t count_ = 0;   // fields kept of this record so far
  bool full_ = false;  // the current field keeps no more
  ParseError error_;
};

}  // namespace

RecordReader::RecordReader(ByteSource& source, RecordLimits limits) : lines_(source), limits_(limits) {}

ReadOutcome RecordReader::next(std::vector<std::string>& fields, std::string& error_text) {
  if (final_outcome_) {
    fields.clear();
    if (*final_outcome_ == ReadOutcome::Error) error_text = final_error_;
    return *final_outcome_;
  }
  LinePiece first;
  do {
    if (!lines_.next(first)) {
      fields.clear();
      return finish(ReadOutcome::EndOfInput);
    }
  } while (first.is_blank());  // blank lines are no records

  RecordParser parser(lines_, first, limits_, fields);
  const Step step = parser.run();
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

#include "korvane/records/line_reader.h"

namespace korvane::records {

bool LineReader::next(LinePiece& piece) {
  for (;;) {
    if (unread_.empty()) {
      const TextPiece text = decoder_.next();
      // At the end of the text or before a read failure a last CR is
      // dropped: no LF follows it, or whether one does is unknown.
      if (text.status == PieceStatus::Failure) {
        held_cr_ = false;
        piece = end_of_line({}, LineEnd::ReadFailure);
        return true;
      }
      if (text.status == PieceStatus::End) {
        held_cr_ = false;
        if (!line_open_) return false;
        piece = end_of_line({}, LineEnd::EndOfText);
        return true;
      }
      unread_ = text.text;
    }
    if (held_cr_) {
      held_cr_ = false;
      if (unread_.front() == '\n') {
        unread_.remove_prefix(1);
        piece = end_of_line({}, LineEnd::Newline);
        return true;
      }
      static constexpr char kCr[] = "\r";
      piece = part_of_line({kCr, 1});
      return true;
    }
    const size_t lf = unread_.find('\n');
    if (lf != std::string_view::npos) {
      std::string_view text = unread_.substr(0, lf);
      unread_.remove_prefix(lf + 1);
      if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
      piece = end_of_line(text, LineEnd::Newline);
      return true;
    }
    std::string_view text = unread_;
    unread_ = {};
    line_open_ = true;
    if (text.back() == '\r') {
      text.remove_suffix(1);
      held_cr_ = true;
    }
    if (text.empty()) continue;
    piece = part_of_line(text);
    return true;
  }
}

LinePiece LineReader::part_of_line(std::string_view text) {
  LinePiece piece{text, LineEnd::Continues, line_count_ + 1, offset_};
  offset_ += text.size();
  line_open_ = true;
  return piece;
}

LinePiece LineReader::end_of_line(std::string_view text, LineEnd end) {
  LinePiece piece{text, end, ++line_count_, offset_};
  offset_ = 0;
  line_open_ = false;
  return piece;
}

}  // namespace korvane::records

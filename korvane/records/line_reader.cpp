#include "korvane/records/line_reader.h"

namespace korvane::records {
namespace {

// A line longer than this leaves its buffer behind only until the next line,
// so that one long line does not keep its memory for the rest of the file.
constexpr size_t kKeptCapacity = 16 * 1024;

}  // namespace

bool LineReader::next(PhysicalLine& line) {
  release_oversized_buffer();
  line_.clear();
  while (true) {
    if (unread_.empty()) {
      TextPiece piece = decoder_.next();
      if (piece.status == PieceStatus::Failure) {
        line = finish(LineEnd::ReadFailure);
        return true;
      }
      if (piece.status == PieceStatus::End) {
        if (line_.empty()) return false;
        line = finish(LineEnd::EndOfText);
        return true;
      }
      unread_ = piece.text;
    }
    size_t lf = unread_.find('\n');
    if (lf != std::string_view::npos) {
      line_.append(unread_.substr(0, lf));
      unread_.remove_prefix(lf + 1);
      line = finish(LineEnd::Newline);
      return true;
    }
    line_.append(unread_);
    unread_ = {};
  }
}

// Drops the CR before an LF and the CR at the end of the text. Before a read
// failure a last CR is dropped too: whether an LF follows it is unknown.
PhysicalLine LineReader::finish(LineEnd end) {
  if (!line_.empty() && line_.back() == '\r') line_.pop_back();
  return {line_, end, ++line_count_};
}

void LineReader::release_oversized_buffer() {
  if (line_.capacity() > kKeptCapacity) std::string().swap(line_);
}

}  // namespace korvane::records

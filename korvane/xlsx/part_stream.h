// Where the save writes parts: a sink that takes each part as a stream of
// pieces, and a buffer that gathers small pieces before handing them on.
#pragma once

#include <string>
#include <string_view>

namespace korvane::xlsx {

class PartSink {
 public:
  virtual ~PartSink() = default;
  virtual bool begin_part(std::string_view name) = 0;
  virtual bool write(std::string_view data) = 0;
  virtual bool end_part() = 0;
};

// Collects output in a buffer of its own and passes it on in large pieces.
// After a failed write of the sink every later call does nothing, and ok()
// reports the failure.
class PartStream {
 public:
  explicit PartStream(PartSink& sink) : sink_(sink) { buffer_.reserve(kFlushSize + 4096); }

  // The buffer to append to directly; call after_append() afterwards.
  std::string& buffer() { return buffer_; }
  void after_append() {
    if (buffer_.size() >= kFlushSize) flush();
  }
  // A large piece goes to the sink as it is, after what the buffer holds,
  // so that no piece of a part is ever copied whole.
  void append(std::string_view data) {
    if (data.size() < kFlushSize) {
      buffer_.append(data);
      after_append();
      return;
    }
    if (flush() && ok_) ok_ = sink_.write(data);
  }
  bool flush() {
    if (ok_ && !buffer_.empty()) ok_ = sink_.write(buffer_);
    buffer_.clear();
    return ok_;
  }
  bool ok() const { return ok_; }

 private:
  static constexpr size_t kFlushSize = 1 << 16;
  PartSink& sink_;
  std::string buffer_;
  bool ok_ = true;
};

}  // namespace korvane::xlsx

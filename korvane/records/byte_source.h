// Where the record reader's bytes come from: an open input file, or in tests
// any other supplier of bytes.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace korvane::records {

struct ReadChunk {
  size_t count = 0;                  // bytes placed in the buffer; 0 with no error = end of file
  std::optional<std::string> error;  // full error text, e.g. "read data.txt: Is a directory"
};

class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Places at most `capacity` bytes in `buffer`.
  virtual ReadChunk read(char* buffer, size_t capacity) = 0;
};

}  // namespace korvane::records

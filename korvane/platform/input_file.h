// An input file opened for reading by its UTF-8 name, as a source of bytes
// for the record reader.
#pragma once

#include <memory>
#include <string>

#include "korvane/records/byte_source.h"

namespace korvane::platform {

class InputFile : public records::ByteSource {
 public:
  // nullptr when the file cannot be opened (the caller prints its own
  // message). A directory opens; its first read fails.
  static std::unique_ptr<InputFile> open(const std::string& name);

  // Error text: "read " + the name as given + ": " + the system's message.
  records::ReadChunk read(char* buffer, size_t capacity) override;

  // The text of a read that ran out of memory, worded as read failures are.
  std::string out_of_memory_error() const;

  ~InputFile() override;  // closes
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

 private:
  struct Handle;
  InputFile(std::string name, std::unique_ptr<Handle> handle);

  std::string name_;
  std::unique_ptr<Handle> handle_;
};

}  // namespace korvane::platform

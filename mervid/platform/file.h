// Files opened by their byte-string names, with the access and sharing
// rules of Windows.
//
// Every failure gives the Windows system error number. A File closes itself
// when it goes, so that a file the launcher holds is closed on every way out
// of the run, the end of the process included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "mervid/platform/system_error.h"

namespace mervid::platform {

enum class Access { Read, ReadWrite };

// What other openers of the same file may do while this one holds it.
enum class Sharing { None, Read, ReadWrite };

enum class Disposition {
  OpenExisting,  // fails where there is no such file
  CreateAlways,  // makes the file, or empties an existing one
};

// The bytes that one read or write moved and, where it failed, the error.
struct Transfer {
  size_t bytes = 0;
  SystemError error = kNoError;
};

struct SeekResult {
  std::uint64_t position = 0;
  SystemError error = kNoError;
};

struct OpenResult;

class File {
 public:
  File();  // holds no file
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  static OpenResult open(const std::string& name, Access access, Sharing sharing,
                         Disposition disposition);

  // An existing file, for reading; others may read and write it meanwhile.
  static OpenResult open_for_reading(const std::string& name);
  // Made, or emptied where it exists, for reading and writing; nobody else
  // may open it until it is closed. A file held open elsewhere (by this
  // process too) is left as it is: error 32.
  static OpenResult create_unshared(const std::string& name);
  // An existing file, for reading and writing; others may read and write it
  // meanwhile.
  static OpenResult open_for_update(const std::string& name);

  bool is_open() const;

  // Reads up to `capacity` bytes at the file position. No byte and no error:
  // the end of the file.
  Transfer read(char* buffer, size_t capacity);

  // Writes `data` at the file position; fewer bytes than given is a short
  // write, with the error that stopped it.
  Transfer write(std::string_view data);

  // Moves the file position to `position`, counted from the start.
  SystemError seek(std::uint64_t position);
  // Moves the file position to the end; gives the new position.
  SeekResult seek_to_end();

  void close();

  struct Native;  // the platform's handle

 private:
  explicit File(std::unique_ptr<Native> native);
  std::unique_ptr<Native> native_;
};

struct OpenResult {
  File file;
  SystemError error = kNoError;

  explicit operator bool() const { return error == kNoError; }
};

// Removes the file `name` (not a folder); the system's error where that
// fails.
SystemError remove_file(const std::string& name);

}  // namespace mervid::platform

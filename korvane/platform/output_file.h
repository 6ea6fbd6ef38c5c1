// Writing a file safely: the bytes go to a temporary file beside the target,
// which replaces the target only when the whole write succeeded. A path that
// is a symbolic link names its target: the target is replaced and the link
// kept. A device or a pipe is written into in place.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace korvane::platform {

class OutputFile {
 public:
  // Prepares a write to `path` (UTF-8, in cleaned form). Fails, with the text
  // "open <path>: <system message>", when the target cannot be written: its
  // folder is missing, it is a directory, access is refused, or another
  // program holds it open against writing. Nothing at `path` changes here.
  static std::unique_ptr<OutputFile> create(const std::string& path, std::string& error);

  // False when the bytes could not be written; error() then says
  // "write <path>: <system message>".
  bool write(std::string_view data);

  // Flushes and closes the temporary file and moves it over the target. A
  // target that cannot be replaced gives "open <path>: <system message>" and
  // stays as it was.
  bool commit();

  const std::string& error() const { return error_; }

  // The text of a write that ran out of memory: "write <path>: <system message>".
  std::string out_of_memory_error() const;

  // Without a successful commit the temporary file is removed; the target
  // stays as it was.
  ~OutputFile();

  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  struct Native;  // the platform's handle and names

 private:
  OutputFile(std::string path, std::unique_ptr<Native> native);

  std::string path_;
  std::unique_ptr<Native> native_;
  std::string error_;
  bool done_ = false;
};

}  // namespace korvane::platform

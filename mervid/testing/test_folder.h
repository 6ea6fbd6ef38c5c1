// A fresh folder of real files for a test, removed with everything in it
// afterwards, and the means to give its files the states that tests need:
// read-only, hidden or system attributes, or held open by someone else.
//
// Hidden and system files, and sharing between processes, are real only in
// the Windows builds (there the attributes are set and files held with Win32
// calls of their own). The POSIX stand-in holds a file through the
// launcher's own file layer, whose in-process sharing rules it tests.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace mervid::testing {

// `name` in `folder`, joined by the platform's path separator.
std::string path_in(std::string_view folder, std::string_view name);

// Makes `path` a file holding exactly `bytes`.
void write_file(const std::string& path, std::string_view bytes);

class TestFolder {
 public:
  TestFolder();  // in the system's folder for temporary files
  ~TestFolder();
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // The folder's full path, without a separator at its end.
  const std::string& path() const { return path_; }
  // The path of `name` in the folder.
  std::string file(std::string_view name) const;

  void write(std::string_view name, std::string_view bytes) const;
  std::string read(std::string_view name) const;
  bool exists(std::string_view name) const;
  void make_folder(std::string_view name) const;

 private:
  std::string path_;
};

// The folder that the process is in when it is made, restored when it goes.
class WorkingDirectoryGuard {
 public:
  WorkingDirectoryGuard();
  ~WorkingDirectoryGuard();
  WorkingDirectoryGuard(const WorkingDirectoryGuard&) = delete;
  WorkingDirectoryGuard& operator=(const WorkingDirectoryGuard&) = delete;

 private:
  std::string saved_;
};

void make_read_only(const std::string& path);

// Whether the system refuses to write the read-only file `path`. Wine run by
// the superuser does not: it keeps the attribute as Unix permissions, which
// the superuser passes. The POSIX stand-in refuses by itself.
bool read_only_is_enforced(const std::string& path);

// Sets the last-write time of `path` to `unix_seconds` (UTC) and
// `milliseconds` more.
void set_last_write(const std::string& path, std::int64_t unix_seconds, int milliseconds = 0);

#ifdef _WIN32
void make_hidden(const std::string& path);
void make_system(const std::string& path);
#endif

// An existing file held open for reading and writing until this goes: by
// default sharing nothing, or letting others read it.
class HeldFile {
 public:
  enum class Lets { Nothing, Reading };
  explicit HeldFile(const std::string& path, Lets lets = Lets::Nothing);
  ~HeldFile();
  HeldFile(const HeldFile&) = delete;
  HeldFile& operator=(const HeldFile&) = delete;

  void release();

 private:
  struct Native;
  std::unique_ptr<Native> native_;
};

}  // namespace mervid::testing

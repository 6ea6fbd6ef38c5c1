// Upgrade scripts for tests, written in the language of the interpreter that
// runs "mervid.bat" on the build's platform: batch commands on Windows, sh
// commands in the POSIX stand-in. Every command names its files by their
// full paths, so a script does the same from whatever working directory.
//
// Also the decoys: programs put where a script's name that was split at a
// blank or at "&", or whose quotes were stripped, would lead the system.
#pragma once

#include <string>
#include <vector>

namespace mervid::testing {

class TestScript {
 public:
  // Copies `from` over `to`, keeping the last-write time of `from`.
  TestScript& copy(const std::string& from, const std::string& to);
  TestScript& remove(const std::string& name);
  // Makes `name` a file of one line holding `text` (letters, digits and
  // blanks, not ending in a digit).
  TestScript& create(const std::string& name, const std::string& text);
  // Adds a line holding `text` (as for create) at the end of `name`.
  TestScript& append(const std::string& name, const std::string& text);
  TestScript& wait_seconds(int seconds);
  // One line of each language, for what the steps above do not say.
  TestScript& command(std::string windows, std::string posix);

  std::string text() const;
  void write_to(const std::string& path) const;

 private:
  std::vector<std::string> lines_;
};

// `first_word` in `folder` as a program (on Windows as "<first_word>.exe"
// and as "<first_word>.bat") that leaves "decoy-ran.txt" in `folder`.
void plant_decoys(const std::string& folder, const std::string& first_word);
bool decoy_ran(const std::string& folder);

}  // namespace mervid::testing

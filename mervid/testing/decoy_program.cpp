// A program that must never run: tests put copies of it where the system
// would be led by a script's name split at a blank or at "&", and look for
// the file that it leaves beside itself.
#include <filesystem>
#include <fstream>

#include "mervid/platform/program_path.h"

int main() {
  std::filesystem::path self(mervid::platform::running_program_path());
  std::ofstream(self.parent_path() / "decoy-ran.txt") << "ran\n";
  return 0;
}

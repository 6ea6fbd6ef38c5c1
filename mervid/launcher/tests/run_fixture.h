// A launcher run in a test folder of real files, driven through the
// scripted console and clock: the program file is taken to stand in the
// folder, so the folder is the launcher's directory.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "mervid/launcher/launcher.h"
#include "mervid/launcher/main_routine.h"
#include "mervid/platform/process_end.h"
#include "mervid/testing/scripted_clock.h"
#include "mervid/testing/scripted_console.h"
#include "mervid/testing/test_folder.h"
#include "mervid/testing/test_script.h"

namespace mervid::launcher::testing_support {

#ifdef _WIN32
inline constexpr const char* kProgramName = "mervid.exe";
#else
inline constexpr const char* kProgramName = "mervid";
#endif

inline const std::string kCompleted = "3,Upgrade Completed\r\n";

// A line of the console with the virtual time it came at.
struct TimedLine {
  std::uint64_t at;
  std::string text;
  friend bool operator==(const TimedLine&, const TimedLine&) = default;
  friend std::ostream& operator<<(std::ostream& out, const TimedLine& line) {
    return out << line.at << " \"" << line.text << '"';
  }
};

// The console's line outputs, each with its time.
inline std::vector<TimedLine> timed_lines(const testing::ScriptedConsole& console) {
  std::vector<TimedLine> lines;
  for (const auto& event : console.events()) {
    if (event.kind == testing::ConsoleEvent::Kind::Line) lines.push_back({event.at, event.text});
  }
  return lines;
}

class LauncherRun : public ::testing::Test {
 protected:
  // Six settings lines, each ended by CR LF; the log is "history.txt". The
  // program file "PROG.EXE" is there, and "mervid.bat" replaces it with a
  // newer one, so that a run that reaches the upgrade step completes.
  void write_settings(const std::string& app = "APP", const std::string& log = "history.txt") {
    folder.write("mervid.ini", app + "\r\nPROG.EXE\r\nthree\r\nfour\r\n" + log + "\r\n\r\n");
    folder.write("PROG.EXE", "old program");
    testing::set_last_write(folder.file("PROG.EXE"), 1704067200);  // 2024-01-01
    folder.write("NEW.EXE", "new program");
    testing::set_last_write(folder.file("NEW.EXE"), 1706745600);  // 2024-02-01
    testing::TestScript().copy(folder.file("NEW.EXE"), folder.file("PROG.EXE"))
        .write_to(folder.file("mervid.bat"));
  }

  // Runs MAIN to its end; gives the exit status.
  int run() {
    launcher.emplace(Services{console, clock, folder.file(kProgramName)});
    try {
      MAIN(*launcher);
    } catch (const platform::ProcessEnd& end) {
      return end.exit_status;
    }
  }

  // The lines after the opening lines (three empty lines, " Upgrading", " 10%").
  std::vector<TimedLine> lines_after_opening() const {
    std::vector<TimedLine> lines = timed_lines(console);
    std::vector<TimedLine> opening = {{0, ""}, {0, ""}, {0, ""}, {0, " Upgrading"}, {0, " 10%"}};
    EXPECT_GE(lines.size(), opening.size());
    if (lines.size() < opening.size()) return {};
    EXPECT_EQ(std::vector<TimedLine>(lines.begin(), lines.begin() + 5), opening);
    return std::vector<TimedLine>(lines.begin() + 5, lines.end());
  }

  // Members in this order: the folder outlives the working directory that
  // the run moves into, which the guard puts back first.
  testing::TestFolder folder;
  testing::WorkingDirectoryGuard working_directory;
  testing::ScriptedClock clock{{2024, 3, 9, 23, 59, 30}};
  testing::ScriptedConsole console{clock};
  std::optional<Launcher> launcher;
};

}  // namespace mervid::launcher::testing_support

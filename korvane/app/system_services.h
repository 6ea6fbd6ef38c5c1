// The run's collaborators on the real system: the workbook layer, the input
// file with its record reader, the file system's answer for the overwrite
// guard, the standard streams and the fatal line.
#pragma once

#include "korvane/app/run.h"

namespace korvane::app {

class SystemServices : public RunServices {
 public:
  std::unique_ptr<Workbook> open_workbook(const std::string& path) override;
  std::unique_ptr<InputRecords> open_input(const std::string& path) override;
  bool name_present(const std::string& path) override;
  void write_stdout(std::string_view text) override;
  void write_stderr(std::string_view text) override;
  [[noreturn]] void fatal(std::string_view error_text) override;
};

}  // namespace korvane::app

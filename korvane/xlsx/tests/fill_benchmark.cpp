// Fill-and-save benchmark: a million text cells (100,000 rows of 10 columns,
// every text distinct) written into a small template and saved.
//
//   fill_benchmark [OUTPUT.xlsx] [ROWS] [COLUMNS]
//
// Prints the time of the fill and of the save, and (on Linux) the growth of
// the heap in use during the fill per cell written.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "korvane/xlsx/column_letters.h"
#include "korvane/xlsx/document.h"
#include "workbook_fixture.h"

namespace {

#ifdef __GLIBC__
#include <malloc.h>
#endif

// Bytes of heap in use, where the C library tells; else the resident set.
long resident_kib() {
#ifdef __GLIBC__
  const struct mallinfo2 info = mallinfo2();
  return static_cast<long>((info.uordblks + info.hblkhd) / 1024);
#elif defined(__linux__)
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
#endif
  return -1;
}

double seconds_since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvane::xlsx;
  const std::string output =
      argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "korvane_fill_benchmark.xlsx").string();
  const int rows = argc > 2 ? std::atoi(argv[2]) : 100000;
  const int columns = argc > 3 ? std::atoi(argv[3]) : 10;

  std::string error;
  auto document = Document::open_parts(testing::Fixture().parts(), error);
  if (!document) {
    std::fprintf(stderr, "open: %s\n", error.c_str());
    return 1;
  }
  const long before = resident_kib();
  const auto fill_start = std::chrono::steady_clock::now();
  std::string text;
  for (int row = 2; row < rows + 2; ++row) {
    for (int col = 0; col < columns; ++col) {
      text = "text ";
      text += std::to_string(row);
      text += '.';
      text += std::to_string(col);
      if (document->set_cell_text("QELD", cell_reference(col, row), text)) {
        std::fprintf(stderr, "write failed\n");
        return 1;
      }
    }
  }
  const double fill_seconds = seconds_since(fill_start);
  const long after = resident_kib();
  const auto save_start = std::chrono::steady_clock::now();
  const auto save_error = document->save(output);
  const double save_seconds = seconds_since(save_start);
  if (save_error) {
    std::fprintf(stderr, "save: %s\n", save_error->c_str());
    return 1;
  }
  document->close();
  const double cells = static_cast<double>(rows) * columns;
  std::printf("cells: %.0f\nfill: %.3f s\nsave: %.3f s\ntotal: %.3f s\n", cells, fill_seconds, save_seconds,
              fill_seconds + save_seconds);
  if (before >= 0 && after >= 0) {
    std::printf("memory during fill: %.1f bytes per cell\n", (after - before) * 1024.0 / cells);
  }
  std::printf("output: %s (%ju bytes)\n", output.c_str(),
              static_cast<uintmax_t>(std::filesystem::file_size(output)));
  std::filesystem::remove(output);
  return 0;
}

// Command-line front to the workbook model for the scripted test that reads
// filled workbooks back with openpyxl.
//
//   fill_tool TEMPLATE OUTPUT WRITES
//     WRITES is a file of NUL-terminated fields, three per write: sheet name,
//     cell reference, text. Prints "open: failed" (exit status 3) when the
//     template does not open; else one line per write, "ok" or
//     "error: <description>", then "save: ok" or "save: <failure text>".
#include <cstdio>
#include <string>
#include <vector>

#include "korvane/platform/file_bytes.h"
#include "korvane/xlsx/document.h"

int main(int argc, char** argv) {
  using namespace korvane;
  if (argc != 4) {
    std::fprintf(stderr, "usage: fill_tool TEMPLATE OUTPUT WRITES\n");
    return 2;
  }
  const std::optional<std::string> writes = platform::read_file_bytes(argv[3]);
  if (!writes) {
    std::fprintf(stderr, "cannot read %s\n", argv[3]);
    return 2;
  }
  std::vector<std::string> fields;
  size_t start = 0;
  for (size_t end; (end = writes->find('\0', start)) != std::string::npos; start = end + 1) {
    fields.push_back(writes->substr(start, end - start));
  }
  std::unique_ptr<xlsx::Document> document = xlsx::Document::open(argv[1]);
  if (!document) {
    std::printf("open: failed\n");
    return 3;
  }
  for (size_t i = 0; i + 2 < fields.size(); i += 3) {
    const auto error = document->set_cell_text(fields[i], fields[i + 1], fields[i + 2]);
    std::printf("%s%s\n", error ? "error: " : "ok", error ? error->c_str() : "");
  }
  const auto error = document->save(argv[2]);
  std::printf("save: %s\n", error ? error->c_str() : "ok");
  document->close();
  return 0;
}

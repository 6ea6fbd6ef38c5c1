// A template's open over any bytes, then writes to the sheet QELD and a save
// of whatever opened. The saved package must open again and take the same
// writes: an output that the program itself refuses is a fault.
//
// Bytes that begin like a ZIP archive or a compound file are opened as a
// template file is. Any other bytes are read as a list of parts, each
// beginning with a line "@@ NAME": so the fuzzer changes the markup itself,
// where in an archive nearly every change would only break a checksum.
#include <algorithm>
#include <array>
#include <vector>

#include "fuzz_support.h"
#include "korvane/xlsx/document.h"
#include "korvane/zip/zip_reader.h"
#include "korvane/zip/zip_writer.h"

namespace {

using korvane::xlsx::Document;
using korvane::xlsx::Part;

constexpr std::string_view kXlsxType = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml";

struct Write {
  const char* reference;
  std::string_view text;
};

// Cells at the edges of the sheet and of merged ranges, texts that need
// escaping, the preserve attribute or the format's own escape.
constexpr std::array<Write, 7> kWrites = {{
    {"B2", "plain"},
    {"A1", " spaced <&> \"quoted\" "},
    {"C3", "_x0041_ and \x01 control"},
    {"B2", "plain"},
    {"XFD1048576", "the last cell"},
    {"AA10", "line\r\nends\t"},
    {"D4", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
}};

class ZipParts : public korvane::xlsx::PartSink {
 public:
  explicit ZipParts(korvane::zip::ZipWriter& zip) : zip_(zip) {}
  bool begin_part(std::string_view name) override { return zip_.begin_entry(name); }
  bool write(std::string_view data) override { return zip_.write(data); }
  bool end_part() override { return zip_.end_entry(); }

 private:
  korvane::zip::ZipWriter& zip_;
};

constexpr std::string_view kPartMark = "@@ ";

bool is_container(std::string_view bytes) {
  return bytes.substr(0, 2) == "PK" || bytes.substr(0, 4) == "\xD0\xCF\x11\xE0";
}

std::vector<Part> part_list(std::string_view bytes) {
  std::vector<Part> parts;
  for (size_t at = bytes.find(kPartMark); at != std::string_view::npos;) {
    const size_t name_start = at + kPartMark.size();
    const size_t name_end = std::min(bytes.find('\n', name_start), bytes.size());
    const size_t next = bytes.find(std::string("\n") + std::string(kPartMark), name_end);
    const size_t data_start = std::min(name_end + 1, bytes.size());
    const size_t data_end = next == std::string_view::npos ? bytes.size() : next;
    parts.push_back(Part{std::string(bytes.substr(name_start, name_end - name_start)),
                         std::string(bytes.substr(data_start, data_end - data_start))});
    at = next == std::string_view::npos ? next : next + 1;
  }
  return parts;
}

std::vector<bool> write_all(Document& document) {
  std::vector<bool> written;
  for (const Write& w : kWrites) written.push_back(!document.set_cell_text("QELD", w.reference, w.text));
  return written;
}

std::string save(Document& document) {
  korvane::fuzz::StringSink sink;
  korvane::zip::ZipWriter zip(sink);
  ZipParts parts(zip);
  korvane::fuzz::check(document.write_package(parts, kXlsxType) && zip.finish(), "the save failed in memory");
  return sink.bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvane;
  std::string error;
  const std::string_view bytes = fuzz::bytes_of(data, size);
  auto document = is_container(bytes) ? Document::open_bytes(std::string(bytes), error)
                                      : Document::open_parts(part_list(bytes), error);
  if (!document) {
    fuzz::check(!error.empty(), "a refused template without its reason");
    return 0;
  }
  const std::vector<bool> written = write_all(*document);
  const std::string saved = save(*document);
  document->close();

  // The saved bytes as the next run would read them (past the check for the
  // compound-file signature, which compressed bytes may hold by chance).
  const auto zip_parts = zip::read_zip(saved, error);
  fuzz::check(zip_parts.has_value(), "the saved archive cannot be read");
  std::vector<Part> parts;
  for (const zip::ZipPart& p : *zip_parts) parts.push_back(Part{p.name, p.data});
  auto again = Document::open_parts(std::move(parts), error);
  if (!again) std::fprintf(stderr, "reopen: %s\n", error.c_str());
  fuzz::check(again != nullptr, "the saved workbook does not open");
  const std::vector<bool> rewritten = write_all(*again);
  for (size_t i = 0; i < written.size(); ++i) {
    fuzz::check(!written[i] || rewritten[i], "a cell written once cannot be written in the saved workbook");
  }
  (void)save(*again);
  return 0;
}

// Command-line front to the archive reader and writer for the scripted
// interoperability test.
//
//   zip_probe list ARCHIVE
//     One line per part: name, size and CRC-32 (hex), tab-separated; or
//     "error: <description>" and exit status 1.
//   zip_probe write ARCHIVE MANIFEST [PIECE [MAX32 MAXCOUNT [THREADS]]]
//     MANIFEST holds lines "name<TAB>source file"; each source is written in
//     pieces of PIECE bytes (default: whole). MAX32 and MAXCOUNT lower the
//     limits above which the ZIP64 records are used; THREADS sets the
//     compressing threads (0: all on the calling thread).
#include <cstdio>
#include <string>

#include "korvane/platform/file_bytes.h"
#include "korvane/platform/output_file.h"
#include "korvane/zip/tests/zip_test_archive.h"
#include "korvane/zip/zip_reader.h"
#include "korvane/zip/zip_writer.h"

namespace {

using namespace korvane;

class OutputFileSink : public zip::ByteSink {
 public:
  explicit OutputFileSink(platform::OutputFile& file) : file_(file) {}
  bool write(std::string_view data) override { return file_.write(data); }

 private:
  platform::OutputFile& file_;
};

int list(const std::string& path) {
  std::optional<std::string> bytes = platform::read_file_bytes(path);
  if (!bytes) {
    std::printf("error: cannot read %s\n", path.c_str());
    return 2;
  }
  std::string error;
  auto parts = zip::read_zip(*bytes, error);
  if (!parts) {
    std::printf("error: %s\n", error.c_str());
    return 1;
  }
  for (const zip::ZipPart& part : *parts) {
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(zip::testing::crc_of(part.data)));
    std::string line = part.name + "\t" + std::to_string(part.data.size()) + "\t" + hex + "\n";
    std::fwrite(line.data(), 1, line.size(), stdout);
  }
  return 0;
}

bool write_entry(zip::ZipWriter& writer, const std::string& name, const std::string& data,
                 size_t piece) {
  if (!writer.begin_entry(name)) return false;
  for (size_t at = 0; at < data.size(); at += piece) {
    if (!writer.write(std::string_view(data).substr(at, piece))) return false;
  }
  return writer.end_entry();
}

int write(const std::string& path, const std::string& manifest_path, size_t piece,
          zip::ZipLimits limits, zip::DeflateSettings deflate) {
  std::optional<std::string> manifest = platform::read_file_bytes(manifest_path);
  if (!manifest) return 2;
  std::string error;
  auto file = platform::OutputFile::create(path, error);
  if (!file) {
    std::printf("error: %s\n", error.c_str());
    return 1;
  }
  OutputFileSink sink(*file);
  zip::ZipWriter writer(sink, limits, deflate);
  size_t at = 0;
  while (at < manifest->size()) {
    size_t end = manifest->find('\n', at);
    if (end == std::string::npos) end = manifest->size();
    std::string line = manifest->substr(at, end - at);
    at = end + 1;
    size_t tab = line.find('\t');
    if (tab == std::string::npos) continue;
    std::optional<std::string> data = platform::read_file_bytes(line.substr(tab + 1));
    if (!data) return 2;
    if (!write_entry(writer, line.substr(0, tab), *data, piece ? piece : data->size() + 1)) {
      std::printf("error: %s\n", file->error().c_str());
      return 1;
    }
  }
  if (!writer.finish() || !file->commit()) {
    std::printf("error: %s\n", file->error().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::string command = argc > 1 ? argv[1] : "";
  if (command == "list" && argc == 3) return list(argv[2]);
  if (command == "write" && (argc == 4 || argc == 5 || argc == 7 || argc == 8)) {
    size_t piece = argc >= 5 ? std::stoul(argv[4]) : 0;
    zip::ZipLimits limits;
    if (argc >= 7) {
      limits.max_32bit_value = std::stoull(argv[5]);
      limits.max_entry_count = std::stoull(argv[6]);
    }
    zip::DeflateSettings deflate;
    if (argc == 8) deflate.threads = static_cast<unsigned>(std::stoul(argv[7]));
    return write(argv[2], argv[3], piece, limits, deflate);
  }
  std::fprintf(stderr, "usage: zip_probe list ARCHIVE | write ARCHIVE MANIFEST [PIECE [MAX32 MAXCOUNT [THREADS]]]\n");
  return 64;
}

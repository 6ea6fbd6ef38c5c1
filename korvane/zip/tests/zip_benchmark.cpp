// Throughput of the archive writer and reader on a sheet-like part streamed in
// row-sized pieces. Not a test: run it by hand, optionally with the size in MB.
//
//   zip_benchmark [MEGABYTES]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvane/zip/zip_reader.h"
#include "korvane/zip/zip_writer.h"

namespace {

using namespace korvane::zip;
using Clock = std::chrono::steady_clock;

// Keeps the archive in memory, so that no disk access enters the timings and the reader can take
// the bytes directly.
class StringSink : public ByteSink {
 public:
  bool write(std::string_view data) override {
    bytes.append(data);
    return true;
  }
  std::string bytes;
};

std::string row(int r) {
  std::string n = std::to_string(r);
  return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"s\"><v>" + std::to_string(r % 9973) +
         "</v></c><c r=\"B" + n + "\" t=\"s\"><v>" + std::to_string(r * 7 % 9973) +
         "</v></c></row>";
}

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // Megabytes here are millions of bytes, as in the figures printed below. An argument that is not
  // a number gives 0, and then the part stays empty.
  size_t target = (argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100) * 1'000'000;
  StringSink sink;
  ZipWriter writer(sink);
  Clock::time_point start = Clock::now();
  size_t written = 0;
  writer.begin_entry("xl/worksheets/sheet1.xml");
  for (int r = 1; written < target; ++r) {
    std::string piece = row(r);
    writer.write(piece);
    written += piece.size();
  }
  bool ok = writer.end_entry() && writer.finish();
  // Taken after finish(), so it covers the end of the archive as well, and also the building of
  // the rows, which happens between the writes.
  double write_time = seconds_since(start);

  start = Clock::now();
  std::string error;
  auto parts = read_zip(sink.bytes, error);
  double read_time = seconds_since(start);
  // Compares the number of parts and the length, not the content. The && order matters: parts is
  // dereferenced only after it is known to hold a result.
  ok = ok && parts && parts->size() == 1 && (*parts)[0].data.size() == written;

  std::printf("part %.1f MB, archive %.1f MB\n", written / 1e6, sink.bytes.size() / 1e6);
  std::printf("write %.2f s (%.0f MB/s), read %.2f s (%.0f MB/s)%s\n", write_time,
              written / 1e6 / write_time, read_time, written / 1e6 / read_time,
              ok ? "" : "  -- round trip FAILED");
  return ok ? 0 : 1;
}

// The ZIP reader over any bytes: an archive or a refusal, never a part beyond
// the declared limit; whatever it reads, the writer writes again and the
// reader reads back unchanged.
#include <vector>

#include "fuzz_support.h"
#include "korvane/zip/zip_reader.h"
#include "korvane/zip/zip_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvane;
  std::string error;
  const auto parts = zip::read_zip(fuzz::bytes_of(data, size), error);
  if (!parts) {
    fuzz::check(!error.empty(), "a refusal without its reason");
    return 0;
  }
  uint64_t total = 0;
  for (const zip::ZipPart& part : *parts) total += part.data.size();
  fuzz::check(total <= zip::kMaxDeclaredUncompressedTotal, "parts beyond the declared limit");

  fuzz::StringSink sink;
  zip::ZipWriter writer(sink);
  for (const zip::ZipPart& part : *parts) {
    fuzz::check(writer.add_entry(part.name, part.data), "the writer refuses a part");
  }
  fuzz::check(writer.finish(), "the writer cannot finish");
  const auto again = zip::read_zip(sink.bytes, error);
  fuzz::check(again.has_value(), "the written archive does not read back");
  fuzz::check(again->size() == parts->size(), "the written archive lost parts");
  for (size_t i = 0; i < parts->size(); ++i) {
    fuzz::check((*again)[i].name == (*parts)[i].name && (*again)[i].data == (*parts)[i].data,
                "a part changed on its way through the writer");
  }
  return 0;
}

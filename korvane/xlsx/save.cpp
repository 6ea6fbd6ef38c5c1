// Saving a document: the output-path checks, the safe output file, and the
// package written part by part into the ZIP writer.
#include <utility>
#include <vector>

#include "korvane/platform/output_file.h"
#include "korvane/xlsx/document.h"
#include "korvane/xlsx/document_state.h"
#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/output_path.h"
#include "korvane/zip/zip_writer.h"

namespace korvane::xlsx {
namespace {

class OutputFileSink : public zip::ByteSink {
 public:
  explicit OutputFileSink(platform::OutputFile& file) : file_(file) {}
  bool write(std::string_view data) override { return file_.write(data); }

 private:
  platform::OutputFile& file_;
};

class ZipPartSink : public PartSink {
 public:
  explicit ZipPartSink(zip::ZipWriter& zip) : zip_(zip) {}
  bool begin_part(std::string_view name) override { return zip_.begin_entry(name); }
  bool write(std::string_view data) override { return zip_.write(data); }
  bool end_part() override { return zip_.end_entry(); }

 private:
  zip::ZipWriter& zip_;
};

bool write_whole_part(PartSink& sink, std::string_view name, std::string_view data) {
  return sink.begin_part(name) && sink.write(data) && sink.end_part();
}

template <typename Model>
bool write_streamed_part(PartSink& sink, std::string_view name, const Model& model) {
  if (!sink.begin_part(name)) return false;
  PartStream stream(sink);
  model.write(stream);
  return stream.flush() && sink.end_part();
}

}  // namespace

bool Document::write_package(PartSink& sink, std::string_view workbook_content_type) {
  if (!state_) return false;
  State& s = *state_;
  s.content_types.set_override("/" + s.workbook_part, workbook_content_type);
  if (!s.content_types.has_default("bin")) s.content_types.add_default("bin", kVbaProjectContentType);
  if (!write_whole_part(sink, kContentTypesPartName, s.content_types.to_xml())) return false;

  const std::string workbook_relationships_part =
      s.workbook_relationships_changed ? s.package.add(relationships_part_name(s.workbook_part)).name : "";
  // The sheets that writes read, by their parts' names in the package: they
  // hold their parts' bytes.
  std::vector<std::pair<std::string, const Worksheet*>> read_sheets;
  for (size_t i = 0; i < s.sheets.size(); ++i) {
    const Worksheet* model = s.sheets[i].model.get();
    const Part* part = s.package.find(s.workbook.sheets()[i].part_name);
    if (model && part) read_sheets.emplace_back(part->name, model);
  }

  // The index of the shared strings by text serves writes only; its memory
  // is better spent on the save.
  if (s.shared_strings) s.shared_strings->release_index();

  bool ok = true;
  s.package.for_each([&](const Part& part) {
    if (!ok || part.name == kContentTypesPartName) return;
    if (s.workbook_relationships_changed && part.name == workbook_relationships_part) {
      ok = write_whole_part(sink, part.name, s.workbook_relationships.to_xml());
      return;
    }
    if (s.calc_chain && s.calc_chain->changed() && part.name == s.calc_chain_part) {
      ok = write_whole_part(sink, part.name, s.calc_chain->to_xml());
      return;
    }
    if (s.shared_strings && part.name == s.shared_strings_part) {
      ok = write_streamed_part(sink, part.name, *s.shared_strings);
      return;
    }
    for (const auto& [name, model] : read_sheets) {
      if (part.name == name) {
        ok = write_streamed_part(sink, part.name, *model);
        return;
      }
    }
    ok = write_whole_part(sink, part.name, part.data);
  });
  return ok;
}

std::optional<std::string> Document::save(const std::string& path) {
  return unless_out_of_memory([&] { return save_as(path); },
                              [] { return std::optional<std::string>(kOutOfMemory); });
}

std::optional<std::string> Document::save_as(const std::string& path) {
  const OutputPathCheck check = check_output_path(path);
  if (check.error) return check.error;
  if (!state_) return "the workbook is closed";
  const std::string cleaned = clean_path(path);
  std::string error;
  std::unique_ptr<platform::OutputFile> file = platform::OutputFile::create(cleaned, error);
  if (!file) return error;
  // Where the writing fails, the temporary file goes with `file`; what was at
  // the path stays.
  const std::optional<std::string> write_error = unless_out_of_memory(
      [&]() -> std::optional<std::string> {
        OutputFileSink bytes(*file);
        zip::ZipWriter zip(bytes);
        ZipPartSink parts(zip);
        if (write_package(parts, check.workbook_content_type) && zip.finish()) return std::nullopt;
        return file->error().empty() ? "write " + cleaned + ": the archive could not be written" : file->error();
      },
      [&] { return std::optional<std::string>(file->out_of_memory_error()); });
  if (write_error) return write_error;
  if (!file->commit()) return file->error();
  return std::nullopt;
}

}  // namespace korvane::xlsx

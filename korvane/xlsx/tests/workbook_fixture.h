// Small workbooks built from XML texts for the model's tests, and a sink that
// keeps the parts a save writes.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "korvane/xlsx/package.h"
#include "korvane/xlsx/part_stream.h"

namespace korvane::xlsx::testing {

inline constexpr const char* kMain = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr const char* kRel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

inline std::string sheet_xml(std::string_view rows, std::string_view after = "",
                             std::string_view before = "") {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<worksheet xmlns=\"") +
         kMain + "\" xmlns:r=\"" + kRel + "\">" + std::string(before) + "<sheetData>" + std::string(rows) +
         "</sheetData>" + std::string(after) + "</worksheet>";
}

struct SheetSpec {
  std::string name;
  std::string xml;
  std::string folder = "worksheets";  // "chartsheets" for a chart sheet
  std::string kind = "worksheet";     // relationship type
};

struct Fixture {
  std::vector<SheetSpec> sheets = {{"QELD", sheet_xml("")}};
  std::optional<std::string> shared_strings;
  std::optional<std::string> calc_chain;
  std::string styles = std::string("<styleSheet xmlns=\"") + kMain + "\"/>";
  std::vector<Part> extra_parts;

  std::vector<Part> parts() const {
    std::string types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
        "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/xl/workbook.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>";
    std::string workbook = std::string("<workbook xmlns=\"") + kMain + "\" xmlns:r=\"" + kRel + "\"><sheets>";
    std::string rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    std::vector<Part> out;
    for (size_t i = 0; i < sheets.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      const std::string part = "xl/" + sheets[i].folder + "/sheet" + n + ".xml";
      types += "<Override PartName=\"/" + part + "\" ContentType=\"application/xml\"/>";
      workbook += "<sheet name=\"" + sheets[i].name + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
      rels += "<Relationship Id=\"rId" + n + "\" Type=\"" + kRel + "/" + sheets[i].kind + "\" Target=\"" +
              sheets[i].folder + "/sheet" + n + ".xml\"/>";
      out.push_back({part, sheets[i].xml});
    }
    const size_t next = sheets.size() + 1;
    rels += "<Relationship Id=\"rId" + std::to_string(next) + "\" Type=\"" + kRel +
            "/styles\" Target=\"styles.xml\"/>";
    if (shared_strings) {
      types += "<Override PartName=\"/xl/sharedStrings.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>";
      rels += "<Relationship Id=\"rId" + std::to_string(next + 1) + "\" Type=\"" + kRel +
              "/sharedStrings\" Target=\"sharedStrings.xml\"/>";
      out.push_back({"xl/sharedStrings.xml", *shared_strings});
    }
    if (calc_chain) {
      types += "<Override PartName=\"/xl/calcChain.xml\" ContentType=\"application/"
               "vnd.openxmlformats-officedocument.spreadsheetml.calcChain+xml\"/>";
      rels += "<Relationship Id=\"rId" + std::to_string(next + 2) + "\" Type=\"" + kRel +
              "/calcChain\" Target=\"calcChain.xml\"/>";
      out.push_back({"xl/calcChain.xml", *calc_chain});
    }
    types += "</Types>";
    workbook += "</sheets></workbook>";
    rels += "</Relationships>";
    out.push_back({"[Content_Types].xml", types});
    out.push_back({"_rels/.rels",
                   "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                   "<Relationship Id=\"rId1\" Type=\"" + std::string(kRel) +
                       "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"});
    out.push_back({"xl/workbook.xml", workbook});
    out.push_back({"xl/_rels/workbook.xml.rels", rels});
    out.push_back({"xl/styles.xml", styles});
    for (const Part& p : extra_parts) out.push_back(p);
    return out;
  }
};

class MemorySink : public PartSink {
 public:
  bool begin_part(std::string_view name) override {
    current_ = std::string(name);
    order.push_back(current_);
    parts[current_].clear();
    return true;
  }
  bool write(std::string_view data) override {
    parts[current_] += data;
    return true;
  }
  bool end_part() override { return true; }

  bool has(const std::string& name) const { return parts.count(name) != 0; }
  const std::string& part(const std::string& name) const { return parts.at(name); }
  std::vector<Part> as_parts() const {
    std::vector<Part> out;
    for (const std::string& name : order) out.push_back({name, parts.at(name)});
    return out;
  }

  std::map<std::string, std::string> parts;
  std::vector<std::string> order;

 private:
  std::string current_;
};

// Writes a model that has write(PartStream&) into a string.
template <typename Model>
std::string written(const Model& model) {
  MemorySink sink;
  sink.begin_part("x");
  PartStream stream(sink);
  model.write(stream);
  stream.flush();
  return sink.part("x");
}

}  // namespace korvane::xlsx::testing

// Memory that runs out at any one allocation of an open, the writes and the
// save of a template: each ends as the program's failures allow (the open
// refused, a write passed over, the save's error with no file left), never
// with an exception out of the workbook layer, and a save that succeeds
// writes a workbook that opens and holds every write that succeeded.
//
// Its own program: it replaces operator new, and pugixml's allocator, by
// ones that fail at a chosen allocation.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <new>

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include "korvane/platform/file_bytes.h"
#include "korvane/platform/tests/test_folder.h"
#include "korvane/xlsx/document.h"
#include "korvane/zip/zip_reader.h"
#include "workbook_fixture.h"

namespace {

// Allocations left before one fails; negative: none fails.
std::atomic<long> g_allocations_left{-1};

bool fails_now() {
  long left = g_allocations_left.load();
  while (left >= 0 && !g_allocations_left.compare_exchange_weak(left, left - 1)) {
  }
  return left == 0;
}

void* allocate(size_t size) {
  if (fails_now()) return nullptr;
  return std::malloc(size == 0 ? 1 : size);
}

void* allocate_or_throw(size_t size) {
  void* p = allocate(size);
  if (!p) throw std::bad_alloc();
  return p;
}

}  // namespace

void* operator new(size_t size) { return allocate_or_throw(size); }
void* operator new[](size_t size) { return allocate_or_throw(size); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }

namespace korvane::xlsx {
namespace {

using testing::Fixture;
using testing::sheet_xml;

struct Write {
  const char* reference;
  const char* text;
};

// A template with what the writes touch: template cells with a formula, a
// shared formula and its master, a calculation chain, a merged range, column
// styles and a shared-string table.
std::vector<Part> template_parts() {
  Fixture fixture;
  fixture.sheets[0].xml = sheet_xml(
      "<row r=\"2\" spans=\"1:3\"><c r=\"A2\" s=\"1\"><f>1+1</f><v>2</v></c>"
      "<c r=\"B2\"><f t=\"shared\" ref=\"B2:B3\" si=\"0\">A2</f><v>2</v></c></row>"
      "<row r=\"3\"><c r=\"B3\"><f t=\"shared\" si=\"0\"/><v>2</v></c><c r=\"C3\" t=\"s\"><v>0</v></c></row>",
      "<mergeCells count=\"1\"><mergeCell ref=\"D4:E5\"/></mergeCells>",
      "<cols><col min=\"1\" max=\"3\" style=\"2\"/></cols>");
  fixture.shared_strings = std::string("<sst xmlns=\"") + testing::kMain + "\"><si><t>kept</t></si></sst>";
  fixture.calc_chain = std::string("<calcChain xmlns=\"") + testing::kMain +
                       "\"><c r=\"A2\" i=\"1\"/><c r=\"B2\"/><c r=\"B3\"/></calcChain>";
  return fixture.parts();
}

constexpr Write kWrites[] = {{"A2", "first"}, {"B2", "second"}, {"E5", "merged"}, {"F9", "new row"},
                             {"A2", "again"}, {"C3", "kept"}};

// The text of the cell at reference in a saved workbook, read through its
// shared strings; empty when it holds none.
std::string saved_text(const std::vector<zip::ZipPart>& parts, const std::string& reference) {
  auto find = [&](const char* name) -> const std::string* {
    for (const auto& p : parts) {
      if (p.name == name) return &p.data;
    }
    return nullptr;
  };
  const std::string* sheet = find("xl/worksheets/sheet1.xml");
  const std::string* strings = find("xl/sharedStrings.xml");
  pugi::xml_document sheet_doc;
  pugi::xml_document strings_doc;
  if (!sheet || !strings || !sheet_doc.load_string(sheet->c_str()) || !strings_doc.load_string(strings->c_str())) {
    return {};
  }
  const pugi::xml_node c = sheet_doc.select_node(("//c[@r='" + reference + "']").c_str()).node();
  if (std::string_view(c.attribute("t").value()) != "s") return {};
  const auto items = strings_doc.select_nodes("/sst/si");
  const size_t index = std::strtoul(c.child_value("v"), nullptr, 10);
  return index < items.size() ? items[index].node().child_value("t") : std::string();
}

TEST(AllocationFailure, EveryAllocationOfARunMayFailAndTheRunStillEndsCleanly) {
  pugi::set_memory_management_functions(allocate, std::free);
  platform::testing::TestFolder folder;
  const std::string output = folder.file("out.xlsx");
  const std::vector<Part> parts = template_parts();
  size_t opened = 0;
  size_t saved = 0;
  for (long failing = std::getenv("FAILING") ? std::atol(std::getenv("FAILING")) : 0;; ++failing) {
    std::vector<Part> copy = parts;
    std::vector<bool> written;
    written.reserve(std::size(kWrites));
    std::optional<std::string> save_error;
    bool open = false;
    g_allocations_left = failing;
    try {
      std::string error;
      auto document = Document::open_parts(std::move(copy), error);
      if (document) {
        open = true;
        for (const Write& w : kWrites) written.push_back(!document->set_cell_text("QELD", w.reference, w.text));
        save_error = document->save(output);
        document->close();
      }
    } catch (const std::exception& e) {
      g_allocations_left = -1;
      FAIL() << "allocation " << failing << " failing: " << e.what() << " escaped";
    }
    const bool none_failed = g_allocations_left >= 0;
    g_allocations_left = -1;
    SCOPED_TRACE("allocation " + std::to_string(failing));
    if (!open) continue;
    ++opened;
    if (save_error) {
      EXPECT_EQ(folder.entry_count(), 0u) << *save_error;
    } else {
      ++saved;
      const auto bytes = platform::read_file_bytes(output);
      ASSERT_TRUE(bytes);
      std::string error;
      const auto zip_parts = zip::read_zip(*bytes, error);
      ASSERT_TRUE(zip_parts) << error;
      std::vector<Part> reopened;
      for (const auto& p : *zip_parts) reopened.push_back({p.name, p.data});
      ASSERT_TRUE(Document::open_parts(std::move(reopened), error)) << error;
      // The last write that succeeded at each place stands there.
      std::map<std::string, std::string> expected;
      for (size_t i = 0; i < written.size(); ++i) {
        const std::string target = std::string(kWrites[i].reference) == "E5" ? "D4" : kWrites[i].reference;
        if (written[i]) expected[target] = kWrites[i].text;
      }
      for (const auto& [reference, text] : expected) EXPECT_EQ(saved_text(*zip_parts, reference), text) << reference;
      std::filesystem::remove(platform::testing::from_utf8(output));
    }
    if (none_failed) {
      EXPECT_EQ(written, std::vector<bool>(std::size(kWrites), true));
      break;
    }
  }
  pugi::set_memory_management_functions(std::malloc, std::free);
  EXPECT_GT(opened, 0u);
  EXPECT_GT(saved, 0u);
}

}  // namespace
}  // namespace korvane::xlsx

#include "korvane/xlsx/document.h"

#include <new>

#include "korvane/encryption/compound_file.h"
#include "korvane/encryption/encrypted_package.h"
#include "korvane/platform/file_bytes.h"
#include "korvane/xlsx/document_state.h"
#include "korvane/xlsx/known_content_types.h"
#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/part_check.h"
#include "korvane/xlsx/xml_dom.h"
#include "korvane/xlsx/xml_text.h"
#include "korvane/zip/zip_reader.h"

namespace korvane::xlsx {
namespace {

constexpr std::string_view kRootRelationshipsPart = "_rels/.rels";
constexpr std::string_view kDefaultCalcChainPart = "xl/calcChain.xml";
// Parts read at the open only to make sure that they can be read; the other
// parts that the open reads are read by their models under the same rule.
constexpr std::pair<std::string_view, CheckedPart> kCheckedParts[] = {
    {"xl/styles.xml", CheckedPart::kStyles},
    {"xl/theme/theme1.xml", CheckedPart::kTheme},
};

// The part named by the source's first relationship of type kind, when present.
std::string related_part(const Relationships& relationships, std::string_view source, std::string_view kind,
                         const Package& package) {
  const Relationship* relationship = relationships.find_type(kind);
  if (!relationship) return {};
  const auto name = resolve_target(source, relationship->target);
  if (!name) return {};
  const Part* part = package.find(*name);
  return part ? part->name : std::string();
}

bool read_relationships(const Package& package, std::string_view source, Relationships& relationships,
                        std::string& error) {
  const Part* part = package.find(relationships_part_name(source));
  if (!part) return true;
  if (relationships.parse(part->data, error)) return true;
  error = part->name + ": " + error;
  return false;
}

bool check_part(const Package& package, std::string_view name, CheckedPart kind, std::string& error) {
  const Part* part = package.find(name);
  if (!part) return true;
  pugi::xml_document doc;
  if (parse_checked_part(part->data, kind, doc, error)) return true;
  error = part->name + ": " + error;
  return false;
}

// A package without a readable content-type list still opens; the save then
// writes one made from what the package's parts and relationships show.
void read_content_types(const Package& package, ContentTypes& list) {
  const Part* part = package.find(kContentTypesPartName);
  std::string ignored;
  if (part && list.parse(part->data, ignored)) return;
  list.reset_to_basic_defaults();
  add_known_content_types(package, list);
}

std::unique_ptr<Document> refused_for_memory(std::string& error) {
  error = kOutOfMemory;
  return nullptr;
}

}  // namespace

Document::Document() : state_(std::make_unique<State>()) {}
Document::~Document() = default;

std::unique_ptr<Document> Document::open(const std::string& path) {
  std::optional<std::string> bytes = platform::read_file_bytes(path);
  if (!bytes) return nullptr;
  std::string error;
  return open_bytes(std::move(*bytes), error);
}

std::unique_ptr<Document> Document::open_bytes(std::string bytes, std::string& error) {
  return unless_out_of_memory([&] { return open_package(std::move(bytes), error); },
                              [&] { return refused_for_memory(error); });
}

std::unique_ptr<Document> Document::open_parts(std::vector<Part> parts, std::string& error) {
  return unless_out_of_memory([&] { return read_parts(std::move(parts), error); },
                              [&] { return refused_for_memory(error); });
}

std::unique_ptr<Document> Document::open_package(std::string bytes, std::string& error) {
  // Encrypted workbooks are compound files; one that the empty password
  // opens holds the package. Old-format workbooks are compound files too, and
  // do not decrypt.
  if (encryption::holds_compound_file_signature(bytes)) {
    std::optional<std::string> package = encryption::decrypt_with_empty_password(bytes);
    if (!package) {
      error = "the file is a compound file that is no workbook encrypted with the empty password";
      return nullptr;
    }
    bytes = std::move(*package);
  }
  std::optional<std::vector<zip::ZipPart>> zip_parts = zip::read_zip(bytes, error);
  if (!zip_parts) return nullptr;
  std::string().swap(bytes);
  std::vector<Part> parts;
  parts.reserve(zip_parts->size());
  for (zip::ZipPart& part : *zip_parts) parts.push_back(Part{std::move(part.name), std::move(part.data)});
  zip_parts.reset();
  return read_parts(std::move(parts), error);
}

std::unique_ptr<Document> Document::read_parts(std::vector<Part> parts, std::string& error) {
  std::unique_ptr<Document> document(new Document());
  State& s = *document->state_;
  s.package = Package(std::move(parts));

  Relationships root;
  if (!s.package.contains(kRootRelationshipsPart)) {
    error = "the package has no relationships";
    return nullptr;
  }
  if (!read_relationships(s.package, "", root, error)) return nullptr;
  s.workbook_part = related_part(root, "", "officeDocument", s.package);
  if (s.workbook_part.empty()) {
    error = "the package has no workbook part";
    return nullptr;
  }
  if (!read_relationships(s.package, s.workbook_part, s.workbook_relationships, error)) return nullptr;
  if (!s.workbook.parse(s.package.find(s.workbook_part)->data, s.workbook_part, s.workbook_relationships,
                        error)) {
    return nullptr;
  }
  s.sheets.resize(s.workbook.sheets().size());
  for (const auto& [name, kind] : kCheckedParts) {
    if (!check_part(s.package, name, kind, error)) return nullptr;
  }

  s.calc_chain_part = related_part(s.workbook_relationships, s.workbook_part, "calcChain", s.package);
  if (s.calc_chain_part.empty() && s.package.contains(kDefaultCalcChainPart)) {
    s.calc_chain_part = s.package.find(kDefaultCalcChainPart)->name;
  }
  if (!s.calc_chain_part.empty()) {
    s.calc_chain = std::make_unique<CalcChain>();
    if (!s.calc_chain->parse(s.package.find(s.calc_chain_part)->data, error)) {
      error = s.calc_chain_part + ": " + error;
      return nullptr;
    }
  }

  s.shared_strings_part = related_part(s.workbook_relationships, s.workbook_part, "sharedStrings", s.package);
  if (s.shared_strings_part.empty()) s.shared_strings_part = kSharedStringsPartName;
  read_content_types(s.package, s.content_types);
  return document;
}

namespace {

// Reads the sheet's part at the first write; a part that cannot be read
// fails this write and every later one. A sheet that is read takes the
// part's bytes, which it holds from then on (the save writes it).
Worksheet* sheet_model(Document::State& s, size_t index, std::string& error) {
  auto& sheet = s.sheets[index];
  if (sheet.model) return sheet.model.get();
  if (sheet.error.empty()) {
    Part* part = s.package.find(s.workbook.sheets()[index].part_name);
    std::string why;
    try {
      sheet.model = part ? Worksheet::parse(part->data, why) : nullptr;
    } catch (const std::bad_alloc&) {
      why = kOutOfMemory;  // the part stays as it was
    }
    if (sheet.model) return sheet.model.get();
    sheet.error = "sheet " + s.workbook.sheets()[index].name + " cannot be read: " + why;
  }
  error = sheet.error;
  return nullptr;
}

// The shared-string table, read at the first write. Once read, it holds the
// items and the save writes it; the part's bytes are let go.
SharedStrings* shared_strings(Document::State& s, std::string& error) {
  if (s.shared_strings) return s.shared_strings.get();
  if (s.shared_strings_error.empty()) {
    auto table = std::make_unique<SharedStrings>(main_namespace(s.workbook.conformance()));
    Part* part = s.package.find(s.shared_strings_part);
    std::string why;
    bool read = false;
    try {
      read = !part || table->parse(part->data, why);
    } catch (const std::bad_alloc&) {
      why = kOutOfMemory;
    }
    if (read) {
      if (part) std::string().swap(part->data);
      s.shared_strings = std::move(table);
      return s.shared_strings.get();
    }
    s.shared_strings_error = "the shared-string table cannot be read: " + why;
  }
  error = s.shared_strings_error;
  return nullptr;
}

// Makes the content-type list and the workbook's relationships name the
// shared-string part.
// Each step is kept when memory runs out in a later one, and is not taken
// twice when the next write completes the registration.
void register_shared_strings(Document::State& s) {
  if (s.shared_strings_registered) return;
  const std::string absolute = "/" + s.shared_strings_part;
  if (!s.content_types.has_override(absolute)) {
    s.content_types.set_override(absolute, kSharedStringsContentType);
  }
  const Relationship* relationship = s.workbook_relationships.find_type("sharedStrings");
  if (!relationship) {
    s.workbook_relationships.add(relationship_type(s.workbook.conformance(), "sharedStrings"), absolute);
    s.workbook_relationships_changed = true;
  } else {
    const auto target = resolve_target(s.workbook_part, relationship->target);
    if (!target || !equal_ascii_ignoring_case(*target, s.shared_strings_part)) {
      s.workbook_relationships.set_target(*relationship, absolute);
      s.workbook_relationships_changed = true;
    }
  }
  s.package.add(s.shared_strings_part);  // in place where present, else at the end
  s.shared_strings_registered = true;
}

void remove_calc_chain_entries(Document::State& s, uint32_t sheet_id, const std::vector<CellPosition>& cells) {
  if (!s.calc_chain) return;
  for (const CellPosition cell : cells) s.calc_chain->remove(sheet_id, cell);
  if (!s.calc_chain->empty()) return;
  // An empty chain goes, with its content type and the relationship to it.
  s.package.remove(s.calc_chain_part);
  s.content_types.remove_override("/" + s.calc_chain_part);
  s.workbook_relationships.remove_if([&](const Relationship& r) {
    if (r.external || !is_relationship_type(r.type, "calcChain")) return false;
    const auto target = resolve_target(s.workbook_part, r.target);
    if (!target || !equal_ascii_ignoring_case(*target, s.calc_chain_part)) return false;
    s.workbook_relationships_changed = true;
    return true;
  });
  s.calc_chain.reset();
}

}  // namespace

std::optional<std::string> Document::set_cell_text(std::string_view sheet, std::string_view reference,
                                                   std::string_view text) {
  if (!state_) return "the workbook is closed";
  return unless_out_of_memory([&] { return write_cell(sheet, reference, text); },
                              [] { return std::optional<std::string>(kOutOfMemory); });
}

std::optional<std::string> Document::write_cell(std::string_view sheet, std::string_view reference,
                                                std::string_view text) {
  State& s = *state_;
  if (!s.has_last_lookup || s.last_sheet_name != sheet) {
    s.last_lookup = s.workbook.find_sheet(sheet, s.package);
    s.last_sheet_name = sheet;
    s.has_last_lookup = true;
  }
  if (!s.last_lookup.error.empty()) return s.last_lookup.error;
  const size_t index = s.last_lookup.index;

  // The reference first, so that a write that cannot land reads nothing.
  const auto position = parse_cell_reference(reference);
  if (!position) return "invalid cell reference " + std::string(reference);
  std::string error;
  Worksheet* model = sheet_model(s, index, error);
  if (!model) return error;
  SharedStrings* table = shared_strings(s, error);
  if (!table) return error;

  // From here on only memory can fail (std::bad_alloc), and each step leaves
  // the workbook whole where a later one fails: a registered table, an item
  // that no cell names yet.
  const std::string_view stored = encode_cell_text(text, s.encoded_text);
  register_shared_strings(s);
  const uint32_t item = table->add(stored);
  std::vector<CellPosition> formulas_removed;
  model->set_shared_string(model->write_target(*position), item, formulas_removed);
  if (!formulas_removed.empty()) {
    remove_calc_chain_entries(s, s.workbook.sheets()[index].sheet_id, formulas_removed);
  }
  return std::nullopt;
}

void Document::expect_text(std::string_view text) {
  if (!state_ || !state_->shared_strings) return;
  try {
    state_->shared_strings->prepare(encode_cell_text(text, state_->expected_text));
  } catch (const std::bad_alloc&) {
    // Only a preparation: the write does without it.
  }
}

void Document::close() { state_.reset(); }

}  // namespace korvane::xlsx

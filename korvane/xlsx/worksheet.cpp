#include "korvane/xlsx/worksheet.h"

#include <algorithm>
#include <charconv>
#include <new>

#include "korvane/xlsx/ooxml_names.h"
#include "korvane/xlsx/xml_dom.h"
#include "korvane/xlsx/xml_scan.h"
#include "korvane/xlsx/xml_text.h"

namespace korvane::xlsx {
namespace {

constexpr uint32_t kNone = UINT32_MAX;
// Elements that come before sheetData in a worksheet, for a sheet that lacks one.
constexpr std::string_view kBeforeSheetData[] = {"sheetPr", "dimension", "sheetViews", "sheetFormatPr",
                                                 "cols"};

void append_number(std::string& out, uint64_t value) {
  char digits[24];
  out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

// A style index worth taking: present, numeric and not the default 0.
uint32_t style_attribute(pugi::xml_node node, const char* name) {
  uint64_t value = 0;
  if (!parse_unsigned(node.attribute(name).value(), value) || value == 0 || value >= kNone) return kNone;
  return static_cast<uint32_t>(value);
}

int64_t shared_group_of(pugi::xml_node formula) {
  uint64_t si = 0;
  if (std::string_view(formula.attribute("t").value()) != "shared" ||
      !parse_unsigned(formula.attribute("si").value(), si)) {
    return -1;
  }
  return static_cast<int64_t>(si);
}

}  // namespace

struct Worksheet::Cell {
  uint32_t style;  // text cells: the style index or kNone
  uint32_t value;  // text cells: shared-string item; template cells: index of the cell's markup
  uint16_t column;
  uint8_t kind;
};

namespace {
constexpr uint8_t kTemplate = 0;       // a cell of the template, kept as its markup
constexpr uint8_t kText = 1;           // a cell that a write made a shared-string cell
constexpr uint8_t kTextWithExtra = 2;  // the same, with markup of the template's cell in cell_extras_

uint64_t position_key(uint32_t row, uint32_t column) { return static_cast<uint64_t>(row) << 15 | column; }
}  // namespace

// A row's cells lie side by side in the sheet's cell pool, from `first`, with
// room for `capacity`. The row at the end of the pool grows in place; another
// row that outgrows its room moves to the end with twice the room, so that
// writing rows in ascending order wastes nothing.
struct Worksheet::Row {
  explicit Row(uint32_t n) : number(n) {}
  uint32_t number;
  uint32_t style = kNone;
  uint32_t extra = kNone;
  uint32_t first = 0;
  uint16_t count = 0;
  uint16_t capacity = 0;
};

// Rows in ascending order, in chunks so that an insert moves a bounded number
// of rows; a row past the last one is appended.
class Worksheet::RowStore {
 public:
  void assign(std::vector<Row> rows) {
    chunks_.clear();
    for (Row& row : rows) {
      if (chunks_.empty() || chunks_.back().size() >= kChunk) new_chunk(chunks_.size());
      chunks_.back().push_back(std::move(row));
    }
  }

  Row* find(uint32_t number) {
    const size_t k = chunk_for(number);
    if (k == chunks_.size()) return nullptr;
    auto& chunk = chunks_[k];
    const auto it = lower_bound(chunk, number);
    return it != chunk.end() && it->number == number ? &*it : nullptr;
  }

  Row& find_or_insert(uint32_t number) {
    // Writes fill the last row, or start a new one after it, far more
    // often than anything else.
    if (!chunks_.empty() && chunks_.back().back().number == number) return chunks_.back().back();
    if (chunks_.empty() || chunks_.back().back().number < number) {
      if (chunks_.empty() || chunks_.back().size() >= kChunk) new_chunk(chunks_.size());
      chunks_.back().push_back(Row{number});
      return chunks_.back().back();
    }
    const size_t k = chunk_for(number);
    auto& chunk = chunks_[k];
    auto it = lower_bound(chunk, number);
    if (it->number == number) return *it;
    it = chunk.insert(it, Row{number});
    if (chunk.size() < 2 * kChunk) return *it;
    split(k);
    return *find(number);
  }

  template <typename F>
  void for_each(F&& f) const {
    for (const auto& chunk : chunks_) {
      for (const Row& row : chunk) f(row);
    }
  }

 private:
  static constexpr size_t kChunk = 512;

  static std::vector<Row>::iterator lower_bound(std::vector<Row>& chunk, uint32_t number) {
    return std::lower_bound(chunk.begin(), chunk.end(), number,
                            [](const Row& r, uint32_t n) { return r.number < n; });
  }
  // The first chunk whose last row is not below number.
  size_t chunk_for(uint32_t number) const {
    const auto it = std::partition_point(chunks_.begin(), chunks_.end(), [number](const auto& chunk) {
      return chunk.back().number < number;
    });
    return static_cast<size_t>(it - chunks_.begin());
  }
  void new_chunk(size_t at) {
    std::vector<Row> chunk;
    chunk.reserve(kChunk);
    chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(at), std::move(chunk));
  }
  void split(size_t k) {
    new_chunk(k + 1);
    auto& full = chunks_[k];
    auto& half = chunks_[k + 1];
    const auto middle = full.begin() + static_cast<std::ptrdiff_t>(full.size() / 2);
    half.assign(std::make_move_iterator(middle), std::make_move_iterator(full.end()));
    full.erase(middle, full.end());
  }

  std::vector<std::vector<Row>> chunks_;
};

Worksheet::Worksheet() : rows_(std::make_unique<RowStore>()) {}
Worksheet::~Worksheet() = default;

std::unique_ptr<Worksheet> Worksheet::parse(std::string_view xml, std::string& error) {
  std::string bytes(xml);
  return parse(bytes, error);
}

std::unique_ptr<Worksheet> Worksheet::parse(std::string& xml, std::string& error) {
  std::unique_ptr<Worksheet> sheet(new Worksheet());
  std::string converted;
  const bool is_converted = convert_to_utf8(xml, converted);
  std::string& text = is_converted ? converted : xml;
  sheet->parsed_text_ = text;
  if (!sheet->parse_document(text, error)) return nullptr;
  // The cells that the sheet keeps as they stood lie in these bytes.
  sheet->source_ = std::move(text);
  xml = std::string();
  sheet->parsed_text_ = {};
  return sheet;
}

// The rows are read cell by cell from the part's bytes, so that no tree of
// them is ever built; the rest of the part, with the rows cut out, is read as
// a tree.
bool Worksheet::parse_document(std::string_view xml, std::string& error) {
  ScannedNode scanned;
  if (!scan_root(xml, scanned)) {
    error = "the part is not well-formed XML";
    return false;
  }
  const size_t colon = scanned.name.find(':');
  const std::string qualified_sheet_data =
      (colon == std::string_view::npos ? std::string() : std::string(scanned.name.substr(0, colon + 1))) + "sheetData";
  std::string_view rows;
  ChildScanner children(scanned.content);
  for (ScannedNode child; children.next(child);) {
    if (child.is_element && child.name == qualified_sheet_data) {
      rows = child.content;
      break;
    }
  }
  if (children.failed()) {
    error = "the part is not well-formed XML";
    return false;
  }
  pugi::xml_document doc;
  if (rows.empty()) {
    if (!parse_xml(doc, xml, error, pugi::encoding_utf8)) return false;
  } else {
    const auto cut = static_cast<size_t>(rows.data() - xml.data());
    std::string skeleton;
    skeleton.reserve(xml.size() - rows.size());
    skeleton.append(xml.substr(0, cut));
    skeleton.append(xml.substr(cut + rows.size()));
    if (!parse_xml(doc, skeleton, error, pugi::encoding_utf8)) return false;
  }
  const pugi::xml_node root = doc.document_element();
  if (local_name(root.name()) != "worksheet" || !is_main_namespace(namespace_uri(root))) {
    error = "the part is not a worksheet";
    return false;
  }
  const std::string prefix(name_prefix(root.name()));
  prefix_name_ = prefix;
  prefix_ = prefix.empty() ? "" : prefix + ":";

  pugi::xml_node sheet_data = child_element(root, prefix, "sheetData");
  pugi::xml_node insert_after;  // for a sheet without sheetData
  if (!sheet_data) {
    for (pugi::xml_node child : root.children()) {
      for (std::string_view name : kBeforeSheetData) {
        if (is_element(child, prefix, name)) insert_after = child;
      }
    }
  }

  head_ = kXmlDeclaration;
  pugi::xml_node node = doc.first_child();
  for (; node != root; node = node.next_sibling()) append_node(head_, node);
  append_start_tag(head_, root);
  bool before = true;
  pugi::xml_node child = root.first_child();
  if (!sheet_data && !insert_after) before = false;
  for (; child; child = child.next_sibling()) {
    if (child == sheet_data) {
      before = false;
      continue;
    }
    const size_t start = head_.size();
    append_node(before ? head_ : tail_, child);
    if (before && is_element(child, prefix, "dimension")) note_dimension(start);
    if (child == insert_after) before = false;
  }
  append_end_tag(tail_, root);
  for (node = root.next_sibling(); node; node = node.next_sibling()) append_node(tail_, node);

  if (sheet_data) {
    append_start_tag(sheet_data_start_, sheet_data);
  } else {
    sheet_data_start_ = "<" + prefix_ + "sheetData>";
  }
  parse_columns(child_element(root, prefix, "cols"));
  parse_merges(child_element(root, prefix, "mergeCells"));
  return !sheet_data || parse_rows(rows, error);
}

void Worksheet::parse_columns(pugi::xml_node cols) {
  const std::string& prefix = prefix_name_;
  // The first range that covers a column is the one that counts. Each column
  // is set once: next_unset leads past the columns already set (with paths
  // halved on the way), so a million ranges over every column cost no more
  // than one.
  std::vector<uint32_t> next_unset;
  auto first_unset = [&](uint32_t c) {
    while (next_unset[c] != c) {
      next_unset[c] = next_unset[next_unset[c]];
      c = next_unset[c];
    }
    return c;
  };
  for (pugi::xml_node col : cols.children()) {
    if (!is_element(col, prefix, "col")) continue;
    uint64_t min = 0;
    uint64_t max = 0;
    const uint32_t style = style_attribute(col, "style");
    if (style == kNone || !parse_unsigned(col.attribute("min").value(), min) ||
        !parse_unsigned(col.attribute("max").value(), max) || min == 0 || min > max || min > kMaxColumn) {
      continue;
    }
    if (column_styles_.empty()) {
      column_styles_.assign(kMaxColumn + 1, kNone);
      next_unset.resize(kMaxColumn + 2);
      for (uint32_t c = 0; c < next_unset.size(); ++c) next_unset[c] = c;
    }
    const auto last = static_cast<uint32_t>(std::min<uint64_t>(max, kMaxColumn));
    for (uint32_t c = first_unset(static_cast<uint32_t>(min)); c <= last; c = first_unset(c + 1)) {
      column_styles_[c] = style;
      next_unset[c] = c + 1;
    }
  }
}

void Worksheet::parse_merges(pugi::xml_node merge_cells) {
  const std::string& prefix = prefix_name_;
  std::vector<CellRange> ranges;
  for (pugi::xml_node merge : merge_cells.children()) {
    if (!is_element(merge, prefix, "mergeCell")) continue;
    // A range with an empty or broken reference is passed over.
    if (const auto range = parse_cell_range(merge.attribute("ref").value())) ranges.push_back(*range);
  }
  merges_.assign(std::move(ranges));
}

bool Worksheet::parse_rows(std::string_view sheet_data, std::string& error) {
  const std::string& prefix = prefix_name_;
  Fragment row_fragment;
  Fragment cell_fragment;
  ChildScanner row_nodes(sheet_data);
  ScannedNode row_bytes;
  std::vector<Row> rows;
  std::vector<uint32_t> cell_rows;  // for each cell of cells_, the row that its reference names
  std::vector<uint32_t> widened;    // rows that take cells from other row elements
  std::string loose;                // elements of sheetData other than rows, up to the next row
  bool regular = true;
  uint32_t previous_row = 0;
  while (row_nodes.next(row_bytes)) {
    if (!row_bytes.is_element) continue;
    const pugi::xml_node row_node = row_fragment.parse_start_tag(row_bytes, error);
    if (!row_node) return false;
    if (!is_element(row_node, prefix, "row")) {
      const pugi::xml_node element = row_fragment.parse(row_bytes, error);
      if (!element) return false;
      append_node(loose, element);
      continue;
    }
    Row row{previous_row + 1};
    if (pugi::xml_attribute r = row_node.attribute("r")) {
      const auto number = parse_row_number(r.value());
      if (!number) {
        error = "invalid row reference";
        return false;
      }
      row.number = *number;
    } else if (row.number > kMaxRow) {
      error = "too many rows";
      return false;
    }
    if (row.number <= previous_row) regular = false;
    previous_row = row.number;
    row.style = style_attribute(row_node, "s");

    RowExtra extra;
    extra.before = std::move(loose);
    loose.clear();
    for (pugi::xml_attribute a : row_node.attributes()) {
      const std::string_view name = a.name();
      if (name == "r") continue;
      if (name == "spans") extra.spans = a.value(); else append_attribute(extra.attributes, a);
    }
    uint32_t previous_column = 0;
    row.first = static_cast<uint32_t>(cells_.size());
    ChildScanner cell_nodes(row_bytes.content);
    for (ScannedNode cell_bytes; cell_nodes.next(cell_bytes);) {
      if (!cell_bytes.is_element) continue;
      pugi::xml_node c = cell_fragment.parse(cell_bytes, error);
      if (!c) return false;
      if (!is_element(c, prefix, "c")) {
        append_node(extra.tail, c);
        continue;
      }
      CellPosition position{row.number, previous_column + 1};
      pugi::xml_attribute r = c.attribute("r");
      if (r) {
        const auto parsed = parse_cell_reference(r.value());
        if (!parsed) {
          error = "invalid cell reference";
          return false;
        }
        position = *parsed;
      } else if (position.column > kMaxColumn) {
        error = "too many cells in a row";
        return false;
      } else {
        r = c.prepend_attribute("r");
      }
      // Every kept cell names itself in the usual form ("B2"), so that cells
      // added before it leave it in place.
      std::string reference;
      append_cell_reference(reference, position);
      if (reference != r.value()) r.set_value(reference.c_str());
      if (position.row != row.number) widened.push_back(position.row);
      if (position.row != row.number || position.column <= previous_column) regular = false;
      previous_column = position.column;
      // A cell with nothing but its reference is left out.
      if (!c.first_child() && !c.first_attribute().next_attribute()) continue;
      if (pugi::xml_node f = child_element(c, prefix, "f")) {
        const int64_t group = shared_group_of(f);
        if (group >= 0) shared_groups_[group].push_back(position);
      }
      std::string markup;
      markup.reserve(cell_bytes.whole.size());
      append_node(markup, c);
      // Most cells are written just as the template has them: those are kept
      // as a place in the part's own bytes, not as a copy.
      const uint32_t raw = markup == cell_bytes.whole ? store_source(cell_bytes.whole) : store_raw(markup);
      cells_.push_back(Cell{kNone, raw, static_cast<uint16_t>(position.column), kTemplate});
      cell_rows.push_back(position.row);
    }
    if (cell_nodes.failed()) {
      error = "the part is not well-formed XML";
      return false;
    }
    // Only a regular row is known to hold at most one cell a column; the
    // others are counted anew when they are regularised.
    row.count = row.capacity = static_cast<uint16_t>(std::min<size_t>(cells_.size() - row.first, kMaxColumn));
    if (extra.has_content()) {
      row.extra = static_cast<uint32_t>(row_extras_.size());
      row_extras_.push_back(std::move(extra));
    }
    rows.push_back(std::move(row));
  }
  if (row_nodes.failed()) {
    error = "the part is not well-formed XML";
    return false;
  }
  sheet_data_end_ = std::move(loose);
  if (!regular) rows = regularise(std::move(rows), cell_rows, std::move(widened));
  rows_->assign(std::move(rows));
  return true;
}

// Readers of the format take a sheet whose rows and cells stand out of
// order or twice alike: each cell belongs to the place that its own
// reference names, whatever row holds it, and of cells that name one place
// the last in the sheet counts. Rows of one number are one row, which takes
// the attributes of the first of them (as spreadsheet programs keep the
// first row's height and style), and the other parts of each.
// Rows that take cells from other row elements (widened) lose their span hint.
std::vector<Worksheet::Row> Worksheet::regularise(std::vector<Row> elements, const std::vector<uint32_t>& cell_rows,
                                                  std::vector<uint32_t> widened) {
  std::stable_sort(elements.begin(), elements.end(), [](const Row& a, const Row& b) { return a.number < b.number; });
  std::vector<Row> merged;
  for (Row& element : elements) {
    if (merged.empty() || merged.back().number != element.number) {
      merged.push_back(element);
      continue;
    }
    widened.push_back(element.number);
    if (element.extra == kNone) continue;
    Row& row = merged.back();
    if (row.extra == kNone) {
      row.extra = static_cast<uint32_t>(row_extras_.size());
      row_extras_.emplace_back();
    }
    RowExtra& kept = row_extras_[row.extra];
    const RowExtra& other = row_extras_[element.extra];
    kept.before += other.before;
    kept.tail += other.tail;
  }
  std::sort(widened.begin(), widened.end());

  // Cells by place, each place's cells in the order of the sheet.
  std::vector<uint32_t> order(cells_.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return cell_rows[a] != cell_rows[b] ? cell_rows[a] < cell_rows[b] : cells_[a].column < cells_[b].column;
  });

  std::vector<Cell> cells;
  cells.reserve(cells_.size());
  std::vector<Row> rows;
  rows.reserve(merged.size());
  size_t next_element = 0;
  auto start_row = [&](uint32_t number) {
    while (next_element < merged.size() && merged[next_element].number < number) {
      rows.push_back(merged[next_element++]);
      rows.back().first = static_cast<uint32_t>(cells.size());
      rows.back().count = rows.back().capacity = 0;
    }
    if (next_element < merged.size() && merged[next_element].number == number) {
      rows.push_back(merged[next_element++]);
    } else {
      rows.push_back(Row{number});
    }
    rows.back().first = static_cast<uint32_t>(cells.size());
    rows.back().count = rows.back().capacity = 0;
  };
  for (size_t k = 0; k < order.size(); ++k) {
    const uint32_t i = order[k];
    const bool superseded = k + 1 < order.size() && cell_rows[order[k + 1]] == cell_rows[i] &&
                            cells_[order[k + 1]].column == cells_[i].column;
    if (superseded) continue;
    if (rows.empty() || rows.back().number != cell_rows[i]) start_row(cell_rows[i]);
    cells.push_back(cells_[i]);
    ++rows.back().count;
    ++rows.back().capacity;
  }
  start_row(UINT32_MAX);
  rows.pop_back();  // the stand-in that took the rows after the last cell along
  for (Row& row : rows) {
    if (row.extra != kNone && std::binary_search(widened.begin(), widened.end(), row.number)) {
      row_extras_[row.extra].spans_stale = true;
    }
  }
  cells_ = std::move(cells);
  return rows;
}

uint32_t Worksheet::store_raw(std::string_view markup) {
  raw_spans_.push_back({raw_arena_.size(), static_cast<uint32_t>(markup.size())});
  raw_arena_.append(markup);
  return static_cast<uint32_t>(raw_spans_.size() - 1);
}

uint32_t Worksheet::store_source(std::string_view markup) {
  const auto offset = static_cast<uint64_t>(markup.data() - parsed_text_.data());
  raw_spans_.push_back({offset | kInSource, static_cast<uint32_t>(markup.size())});
  return static_cast<uint32_t>(raw_spans_.size() - 1);
}

std::string_view Worksheet::raw(uint32_t index) const {
  const RawSpan& span = raw_spans_[index];
  const std::string_view bytes = span.offset & kInSource ? std::string_view(source_) : std::string_view(raw_arena_);
  return bytes.substr(static_cast<size_t>(span.offset & ~kInSource), span.size);
}

CellPosition Worksheet::write_target(CellPosition p) const {
  const CellRange* range = merges_.find(p);
  return range ? range->first : p;
}

uint32_t Worksheet::style_for_new_cell(const Row& row, uint32_t column) const {
  if (row.style != kNone) return row.style;
  return column_styles_.empty() ? kNone : column_styles_[column];
}

Worksheet::Cell* Worksheet::find_cell(Row& row, uint32_t column) {
  Cell* begin = cells_.data() + row.first;
  Cell* end = begin + row.count;
  Cell* it = std::lower_bound(begin, end, column, [](const Cell& c, uint32_t col) { return c.column < col; });
  return it != end && it->column == column ? it : nullptr;
}

Worksheet::Cell& Worksheet::insert_cell(Row& row, size_t at, Cell cell) {
  if (row.capacity == 0) row.first = static_cast<uint32_t>(cells_.size());  // a new row starts at the end
  if (row.count == row.capacity) {
    if (row.first + row.capacity == cells_.size()) {
      cells_.push_back(Cell{});
      ++row.capacity;
    } else {
      const size_t first = cells_.size();
      const auto capacity = static_cast<uint16_t>(std::min<size_t>(std::max<size_t>(4, 2u * row.count), kMaxColumn));
      cells_.resize(first + capacity);
      std::copy_n(cells_.begin() + row.first, row.count, cells_.begin() + static_cast<std::ptrdiff_t>(first));
      row.first = static_cast<uint32_t>(first);
      row.capacity = capacity;
    }
  }
  Cell* base = cells_.data() + row.first;
  std::move_backward(base + at, base + row.count, base + row.count + 1);
  base[at] = cell;
  ++row.count;
  return base[at];
}

void Worksheet::set_shared_string(CellPosition p, uint32_t item, std::vector<CellPosition>& formulas_removed) {
  changed_ = true;
  if (!written_) {
    written_ = CellRange{p, p};
  } else {
    written_->first.row = std::min(written_->first.row, p.row);
    written_->first.column = std::min(written_->first.column, p.column);
    written_->last.row = std::max(written_->last.row, p.row);
    written_->last.column = std::max(written_->last.column, p.column);
  }
  Row& row = rows_->find_or_insert(p.row);
  const auto column = static_cast<uint16_t>(p.column);
  const Cell* begin = cells_.data() + row.first;
  size_t at = row.count;
  if (row.count > 0 && begin[row.count - 1].column >= column) {
    at = static_cast<size_t>(std::lower_bound(begin, begin + row.count, column,
                                              [](const Cell& c, uint16_t col) { return c.column < col; }) -
                             begin);
    Cell& cell = cells_[row.first + at];
    if (cell.column == column) {
      if (cell.kind == kTemplate) {
        convert_template_cell(row, cell, p, item, formulas_removed);
      } else {
        cell.value = item;
        if (cell.style == kNone) cell.style = style_for_new_cell(row, p.column);
      }
      return;
    }
  }
  insert_cell(row, at, Cell{style_for_new_cell(row, p.column), item, column, kText});
  if (row.extra != kNone) row_extras_[row.extra].spans_stale = true;
}

void Worksheet::convert_template_cell(Row& row, Cell& cell, CellPosition p, uint32_t item,
                                      std::vector<CellPosition>& formulas_removed) {
  const std::string& prefix = prefix_name_;
  pugi::xml_document doc;
  std::string error;
  // Markup that this sheet wrote itself: only memory can keep it from parsing.
  if (!parse_xml(doc, raw(cell.value), error, pugi::encoding_utf8)) throw std::bad_alloc();
  const pugi::xml_node c = doc.document_element();

  const uint32_t own_style = style_attribute(c, "s");
  const bool has_value_metadata = static_cast<bool>(c.attribute("vm"));
  const pugi::xml_node formula = child_element(c, prefix, "f");
  const bool remove_formula = formula && !has_value_metadata;
  CellExtra extra;
  for (pugi::xml_attribute a : c.attributes()) {
    const std::string_view name = a.name();
    if (name == "r" || name == "s" || name == "t" || (name == "cm" && remove_formula)) continue;
    append_attribute(extra.attributes, a);
  }
  for (pugi::xml_node child : c.children()) {
    if (child.type() != pugi::node_element || is_element(child, prefix, "v") || is_element(child, prefix, "is")) {
      continue;
    }
    if (child == formula) {
      if (!remove_formula) {
        append_node(extra.formula, child);
        extra.shared_group = shared_group_of(child);
      }
      continue;
    }
    append_node(extra.tail, child);
  }
  // Whatever needs memory comes before the cell changes, so that memory
  // running out leaves it as it was.
  const bool has_extra = !extra.attributes.empty() || !extra.formula.empty() || !extra.tail.empty();
  if (has_extra) cell_extras_.insert_or_assign(position_key(p.row, p.column), std::move(extra));
  if (remove_formula) formulas_removed.reserve(formulas_removed.size() + 1);
  cell.kind = has_extra ? kTextWithExtra : kText;
  cell.value = item;
  cell.style = own_style != kNone ? own_style : style_for_new_cell(row, p.column);
  if (!remove_formula) return;
  formulas_removed.push_back(p);
  // A shared formula's master takes the formula of every cell sharing it along.
  const int64_t group = shared_group_of(formula);
  if (group >= 0 && formula.attribute("ref")) clear_shared_group(group, p, formulas_removed);
}

void Worksheet::clear_shared_group(int64_t group, CellPosition except,
                                   std::vector<CellPosition>& formulas_removed) {
  const auto it = shared_groups_.find(group);
  if (it == shared_groups_.end()) return;
  // The room that the cleared cells take, had first: no cell of the group
  // keeps a formula whose master is gone for want of memory.
  size_t markup = 0;
  for (const CellPosition member : it->second) {
    Row* row = rows_->find(member.row);
    const Cell* cell = row ? find_cell(*row, member.column) : nullptr;
    if (cell && cell->kind == kTemplate) markup += raw(cell->value).size();
  }
  raw_arena_.reserve(raw_arena_.size() + markup);
  raw_spans_.reserve(raw_spans_.size() + it->second.size());
  formulas_removed.reserve(formulas_removed.size() + it->second.size());
  const std::vector<CellPosition> members = std::move(it->second);
  shared_groups_.erase(it);
  for (const CellPosition member : members) {
    if (member == except) continue;
    Row* row = rows_->find(member.row);
    if (!row) continue;
    Cell* cell = find_cell(*row, member.column);
    if (cell && clear_formula(*cell, member, group)) formulas_removed.push_back(member);
  }
}

bool Worksheet::clear_formula(Cell& cell, CellPosition p, int64_t group) {
  if (cell.kind == kText) return false;
  if (cell.kind == kTextWithExtra) {
    CellExtra& extra = cell_extras_.at(position_key(p.row, p.column));
    if (extra.shared_group != group) return false;
    extra.formula.clear();
    extra.shared_group = -1;
    return true;
  }
  const std::string& prefix = prefix_name_;
  pugi::xml_document doc;
  std::string error;
  if (!parse_xml(doc, raw(cell.value), error, pugi::encoding_utf8)) return false;
  pugi::xml_node c = doc.document_element();
  const pugi::xml_node formula = child_element(c, prefix, "f");
  if (!formula || shared_group_of(formula) != group) return false;
  c.remove_child(formula);
  c.remove_attribute("cm");
  std::string markup;
  append_node(markup, c);
  cell.value = store_raw(markup);
  return true;
}

// The fixed markup around a written text cell, with the sheet's prefix.
struct Worksheet::CellMarkup {
  explicit CellMarkup(const std::string& prefix)
      : open("<" + prefix + "c r=\""),
        value("<" + prefix + "v>"),
        close("</" + prefix + "v></" + prefix + "c>"),
        fixed_size(open.size() + value.size() + close.size()) {}
  std::string open;   // up to the reference
  std::string value;  // before the item's number
  std::string close;  // after it
  size_t fixed_size;
};

void Worksheet::write_row(PartStream& out, const Row& row, const CellMarkup& markup) const {
  std::string& b = out.buffer();
  const RowExtra* extra = row.extra == kNone ? nullptr : &row_extras_[row.extra];
  if (extra) out.append(extra->before);
  // A row with no cells and nothing of its own is left out.
  if (row.count == 0 && (!extra || !extra->has_own_markup())) return;
  b += '<';
  b += prefix_;
  b += "row r=\"";
  append_number(b, row.number);
  b += '"';
  if (extra) {
    b += extra->attributes;
    if (!extra->spans.empty() && !extra->spans_stale) {
      b += " spans=\"";
      append_escaped_attribute(b, extra->spans);
      b += '"';
    }
  }
  b += '>';
  // The row's number, which every cell reference of the row ends with.
  char row_digits[12];
  const size_t row_length =
      static_cast<size_t>(std::to_chars(row_digits, row_digits + sizeof row_digits, row.number).ptr - row_digits);
  const Cell* cells = cells_.data() + row.first;
  for (const Cell* cell_it = cells; cell_it != cells + row.count; ++cell_it) {
    const Cell& cell = *cell_it;
    if (cell.kind == kTemplate) {
      out.append(raw(cell.value));
      continue;
    }
    const CellExtra* cell_extra =
        cell.kind == kTextWithExtra ? &cell_extras_.at(position_key(row.number, cell.column)) : nullptr;
    // The cell in one piece: the markup, the column letters, the row, at
    // most ten digits of style and ten of the item. A sheet whose prefix
    // is too long for the piece takes the same markup bit by bit.
    char piece[256];
    char* p = piece;
    const bool whole = !cell_extra && markup.fixed_size + 48 <= sizeof piece;
    if (whole) p = std::copy(markup.open.begin(), markup.open.end(), p);
    p = write_column_letters(p, cell.column);
    p = std::copy_n(row_digits, row_length, p);
    *p++ = '"';
    if (cell.style != kNone) {
      p = std::copy_n(" s=\"", 4, p);
      p = std::to_chars(p, piece + sizeof piece, cell.style).ptr;
      *p++ = '"';
    }
    p = std::copy_n(" t=\"s\"", 6, p);
    if (whole) {
      *p++ = '>';
      p = std::copy(markup.value.begin(), markup.value.end(), p);
      p = std::to_chars(p, piece + sizeof piece, cell.value).ptr;
      p = std::copy(markup.close.begin(), markup.close.end(), p);
      b.append(piece, p);
      continue;
    }
    b += markup.open;
    b.append(piece, p);
    if (cell_extra) b += cell_extra->attributes;
    b += '>';
    if (cell_extra) b += cell_extra->formula;
    b += markup.value;
    append_number(b, cell.value);
    if (cell_extra) {
      b += "</";
      b += prefix_;
      b += "v>";
      b += cell_extra->tail;
      b += "</";
      b += prefix_;
      b += "c>";
    } else {
      b += markup.close;
    }
  }
  if (extra) out.append(extra->tail);
  b += "</";
  b += prefix_;
  b += "row>";
}

// Finds the value of the dimension element's ref attribute, which
// append_node has just written to head_ from element_start on.
void Worksheet::note_dimension(size_t element_start) {
  constexpr std::string_view kRef = " ref=\"";
  const size_t at = head_.find(kRef, element_start);
  if (at == std::string::npos) return;
  const size_t value = at + kRef.size();
  const size_t end = head_.find('"', value);
  if (end == std::string::npos) return;
  dimension_ = parse_cell_range(std::string_view(head_).substr(value, end - value));
  if (!dimension_) return;
  dimension_offset_ = value;
  dimension_size_ = end - value;
}

// head_ with the declared used range widened to cover the written cells,
// so that readers that trust the dimension see every row.
std::string Worksheet::head_with_dimension() const {
  CellRange range = *dimension_;
  range.first.row = std::min(range.first.row, written_->first.row);
  range.first.column = std::min(range.first.column, written_->first.column);
  range.last.row = std::max(range.last.row, written_->last.row);
  range.last.column = std::max(range.last.column, written_->last.column);
  std::string ref;
  append_cell_reference(ref, range.first);
  if (!(range.first == range.last)) {
    ref += ':';
    append_cell_reference(ref, range.last);
  }
  std::string head = head_;
  head.replace(dimension_offset_, dimension_size_, ref);
  return head;
}

// Pieces that may be large (the markup around the rows, a template cell)
// pass through out.append, which hands them on without a copy.
void Worksheet::write(PartStream& out) const {
  std::string& b = out.buffer();
  const bool widen = dimension_ && written_ &&
                     !(dimension_->contains(written_->first) && dimension_->contains(written_->last));
  out.append(widen ? head_with_dimension() : head_);
  b += sheet_data_start_;
  const CellMarkup markup(prefix_);
  rows_->for_each([&](const Row& row) {
    write_row(out, row, markup);
    out.after_append();
  });
  out.append(sheet_data_end_);
  b += "</";
  b += prefix_;
  b += "sheetData>";
  out.append(tail_);
  out.flush();
}

}  // namespace korvane::xlsx

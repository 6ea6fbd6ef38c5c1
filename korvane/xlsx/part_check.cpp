#include "korvane/xlsx/part_check.h"

#include <cstdint>
#include <limits>
#include <span>

#include "korvane/xlsx/package.h"
#include "korvane/xlsx/xml_dom.h"

namespace korvane::xlsx {
namespace {

enum class Kind : uint8_t {
  kBoolean,     // xsd:boolean
  kUnsigned,    // xsd:unsignedInt
  kInt,         // xsd:int
  kLong,        // xsd:long
  kDouble,      // xsd:double
  kHex,         // hexadecimal digits (colours, font signatures)
  kPercentage,  // a whole number, or a decimal number followed by "%"
};

struct Rule {
  std::string_view elements;    // local names, separated by blanks
  std::string_view attributes;  // names, separated by blanks
  Kind kind;
};

using enum Kind;

// SpreadsheetML's workbook part (CT_Workbook and the types below it).
constexpr Rule kWorkbookRules[] = {
    {"fileSharing", "readOnlyRecommended", kBoolean},
    {"fileSharing", "spinCount", kUnsigned},
    {"workbookPr",
     "date1904 showBorderUnselectedTables filterPrivacy promptedSolutions showInkAnnotation backupFile "
     "saveExternalLinkValues hidePivotFieldList showPivotChartFilter allowRefreshQuery publishItems "
     "checkCompatibility autoCompressPictures refreshAllConnections",
     kBoolean},
    {"workbookPr", "defaultThemeVersion", kUnsigned},
    {"workbookProtection", "lockStructure lockWindows lockRevision", kBoolean},
    {"workbookProtection", "revisionsSpinCount spinCount", kUnsigned},
    {"workbookView customWorkbookView", "minimized showHorizontalScroll showVerticalScroll showSheetTabs", kBoolean},
    {"workbookView customWorkbookView", "xWindow yWindow", kInt},
    {"workbookView customWorkbookView", "windowWidth windowHeight tabRatio", kUnsigned},
    {"workbookView", "firstSheet activeTab", kUnsigned},
    {"workbookView", "autoFilterDateGrouping", kBoolean},
    {"customWorkbookView",
     "autoUpdate changesSavedWin onlySync personalView includePrintSettings includeHiddenRowCol maximized "
     "showFormulaBar showStatusbar",
     kBoolean},
    {"customWorkbookView", "mergeInterval activeSheetId", kUnsigned},
    {"sheet", "sheetId", kUnsigned},
    {"functionGroups", "builtInGroupCount", kUnsigned},
    {"definedName", "localSheetId functionGroupId", kUnsigned},
    {"definedName", "hidden function vbProcedure xlm publishToServer workbookParameter", kBoolean},
    {"calcPr", "calcId iterateCount concurrentManualCount", kUnsigned},
    {"calcPr", "fullCalcOnLoad iterate fullPrecision calcCompleted calcOnSave concurrentCalc forceFullCalc", kBoolean},
    {"calcPr", "iterateDelta", kDouble},
    {"pivotCache", "cacheId", kUnsigned},
    {"smartTagPr", "embed", kBoolean},
    {"webPublishing", "css thicket longFileNames vml allowPng", kBoolean},
    {"webPublishing", "dpi codePage", kUnsigned},
    {"fileRecoveryPr", "autoRecover crashSave dataExtractLoad repairLoad", kBoolean},
    {"webPublishObject", "id", kUnsigned},
    {"webPublishObject", "autoRepublish", kBoolean},
};

// SpreadsheetML's styles part (CT_Stylesheet and the types below it).
constexpr Rule kStylesRules[] = {
    {"numFmts fonts fills borders cellStyleXfs cellXfs cellStyles dxfs tableStyles tableStyle", "count", kUnsigned},
    {"numFmt", "numFmtId", kUnsigned},
    {"b i strike condense extend outline shadow", "val", kBoolean},
    {"sz", "val", kDouble},
    {"family charset", "val", kInt},
    {"color fgColor bgColor", "auto", kBoolean},
    {"color fgColor bgColor", "indexed theme", kUnsigned},
    {"color fgColor bgColor rgbColor", "rgb", kHex},
    {"color fgColor bgColor", "tint", kDouble},
    {"gradientFill", "degree left right top bottom", kDouble},
    {"stop", "position", kDouble},
    {"border", "diagonalUp diagonalDown outline", kBoolean},
    {"xf", "numFmtId fontId fillId borderId xfId", kUnsigned},
    {"xf", "quotePrefix pivotButton applyNumberFormat applyFont applyFill applyBorder applyAlignment applyProtection",
     kBoolean},
    {"alignment", "textRotation indent readingOrder", kUnsigned},
    {"alignment", "relativeIndent", kInt},
    {"alignment", "wrapText justifyLastLine shrinkToFit", kBoolean},
    {"protection", "locked hidden", kBoolean},
    {"cellStyle", "xfId builtinId iLevel", kUnsigned},
    {"cellStyle", "hidden customBuiltin", kBoolean},
    {"tableStyle", "pivot table", kBoolean},
    {"tableStyleElement", "size dxfId", kUnsigned},
};

// DrawingML's theme part (CT_OfficeStyleSheet and the types below it).
constexpr Rule kThemeRules[] = {
    {"srgbClr", "val", kHex},
    {"sysClr", "lastClr", kHex},
    {"scrgbClr", "r g b", kPercentage},
    {"hslClr", "hue", kInt},
    {"hslClr", "sat lum", kPercentage},
    {"tint shade alpha alphaOff alphaMod hueMod sat satOff satMod lum lumOff lumMod red redOff redMod green "
     "greenOff greenMod blue blueOff blueMod",
     "val", kPercentage},
    {"hue hueOff", "val", kInt},
    {"lum", "bright contrast", kPercentage},
    {"alphaModFix", "amt", kPercentage},
    {"gs", "pos", kPercentage},
    {"lin", "ang", kInt},
    {"lin", "scaled", kBoolean},
    {"gradFill blipFill", "rotWithShape", kBoolean},
    {"fillToRect tileRect srcRect fillRect", "l t r b", kPercentage},
    {"tile", "tx ty", kLong},
    {"tile", "sx sy", kPercentage},
    {"ln", "w", kInt},
    {"miter", "lim", kPercentage},
    {"outerShdw innerShdw prstShdw reflection", "dist", kLong},
    {"outerShdw innerShdw reflection", "blurRad", kLong},
    {"outerShdw innerShdw prstShdw reflection", "dir", kInt},
    {"outerShdw reflection", "sx sy", kPercentage},
    {"outerShdw reflection", "kx ky", kInt},
    {"outerShdw reflection", "rotWithShape", kBoolean},
    {"reflection", "stA stPos endA endPos", kPercentage},
    {"reflection", "fadeDir", kInt},
    {"glow softEdge blur", "rad", kLong},
    {"blur", "grow", kBoolean},
    {"camera", "fov", kInt},
    {"camera", "zoom", kPercentage},
    {"rot", "lat lon rev", kInt},
    {"bevelT bevelB bevel", "w h", kLong},
    {"sp3d", "z extrusionH contourW", kLong},
    {"latin ea cs sym", "panose", kHex},
    {"latin ea cs sym", "pitchFamily charset", kInt},
    {"xfrm", "rot", kInt},
    {"xfrm", "flipH flipV", kBoolean},
    {"off", "x y", kLong},
    {"ext", "cx cy", kLong},
    {"bodyPr", "rot numCol", kInt},
    {"bodyPr", "lIns tIns rIns bIns spcCol", kLong},
    {"bodyPr", "spcFirstLastPara rtlCol fromWordArt anchorCtr forceAA upright compatLnSpc", kBoolean},
};

// SpreadsheetML's calculation chain (CT_CalcChain, CT_CalcCell).
constexpr Rule kCalcChainRules[] = {
    {"c", "i", kInt},
    {"c", "s l t a", kBoolean},
};

std::span<const Rule> rules_of(CheckedPart part) {
  switch (part) {
    case CheckedPart::kWorkbook: return kWorkbookRules;
    case CheckedPart::kStyles: return kStylesRules;
    case CheckedPart::kTheme: return kThemeRules;
    case CheckedPart::kCalcChain: return kCalcChainRules;
    case CheckedPart::kRelationships: break;  // its attributes are all texts
  }
  return {};
}

// Whether name is one of the blank-separated words of list.
bool listed(std::string_view list, std::string_view name) {
  while (!list.empty()) {
    const size_t blank = list.find(' ');
    if (list.substr(0, blank) == name) return true;
    if (blank == std::string_view::npos) break;
    list.remove_prefix(blank + 1);
  }
  return false;
}

// The value without the blanks that XML Schema collapses around it.
std::string_view trimmed(std::string_view value) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const size_t first = value.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return value.substr(first, value.find_last_not_of(kBlanks) - first + 1);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// An optional sign, then decimal digits: the value within [low, high].
bool is_integer(std::string_view text, int64_t low, uint64_t high) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (!is_digit(c)) return false;
    const auto digit = static_cast<uint64_t>(c - '0');
    if (value > (std::numeric_limits<uint64_t>::max() - digit) / 10) return false;
    value = value * 10 + digit;
  }
  if (negative) return value == 0 || (low < 0 && value - 1 <= static_cast<uint64_t>(-(low + 1)));
  return value <= high;
}

// Digits with at most one decimal point among or around them, at least one digit.
size_t decimal_length(std::string_view text) {
  size_t i = 0;
  size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (is_digit(text[i])) {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  return digits > 0 ? i : 0;
}

bool is_double(std::string_view text) {
  if (text == "INF" || text == "-INF" || text == "+INF" || text == "NaN") return true;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  const size_t mantissa = decimal_length(text);
  if (mantissa == 0) return false;
  text.remove_prefix(mantissa);
  if (text.empty()) return true;
  if (text.front() != 'e' && text.front() != 'E') return false;
  text.remove_prefix(1);
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) text.remove_prefix(1);
  return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

bool has_kind(std::string_view value, Kind kind) {
  const std::string_view text = trimmed(value);
  switch (kind) {
    case kBoolean:
      // Spelt in any case, as programs that write the format do.
      return text == "1" || text == "0" || equal_ascii_ignoring_case(text, "true") ||
             equal_ascii_ignoring_case(text, "false");
    case kUnsigned:
      return is_integer(text, 0, std::numeric_limits<uint32_t>::max());
    case kInt:
      return is_integer(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    case kLong:
      return is_integer(text, std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
    case kDouble:
      return is_double(text);
    case kHex:
      return !text.empty() && text.find_first_not_of("0123456789abcdefABCDEF") == std::string_view::npos;
    case kPercentage:
      if (text.ends_with('%')) {
        std::string_view number = text.substr(0, text.size() - 1);
        if (!number.empty() && number.front() == '-') number.remove_prefix(1);
        return !number.empty() && decimal_length(number) == number.size();
      }
      return is_integer(text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  }
  return false;
}

const char* kind_name(Kind kind) {
  switch (kind) {
    case kBoolean: return "a truth value";
    case kUnsigned: return "a whole number of 0 or more";
    case kInt:
    case kLong: return "a whole number";
    case kDouble: return "a number";
    case kHex: return "hexadecimal digits";
    case kPercentage: return "a percentage";
  }
  return "";
}

bool check_element(pugi::xml_node element, std::span<const Rule> rules, std::string& error) {
  const std::string_view local = local_name(element.name());
  for (const Rule& rule : rules) {
    if (!listed(rule.elements, local)) continue;
    for (pugi::xml_attribute a = element.first_attribute(); a; a = a.next_attribute()) {
      if (!listed(rule.attributes, a.name()) || has_kind(a.value(), rule.kind)) continue;
      error = "attribute " + std::string(a.name()) + " of " + std::string(element.name()) + " is not " +
              kind_name(rule.kind) + ": \"" + a.value() + "\"";
      return false;
    }
  }
  return true;
}

}  // namespace

bool check_attribute_kinds(const pugi::xml_document& doc, CheckedPart part, std::string& error) {
  const std::span<const Rule> rules = rules_of(part);
  const pugi::xml_node root = doc.document_element();
  if (rules.empty() || !root) return true;
  const std::string_view prefix = name_prefix(root.name());
  // A walk without recursion, over every element below the root.
  for (pugi::xml_node node = root; node;) {
    if (node.type() == pugi::node_element && name_prefix(node.name()) == prefix &&
        !check_element(node, rules, error)) {
      return false;
    }
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node && node != root && !node.next_sibling()) node = node.parent();
    if (!node || node == root) break;
    node = node.next_sibling();
  }
  return true;
}

bool parse_checked_part(std::string_view xml, CheckedPart part, pugi::xml_document& doc, std::string& error) {
  return parse_xml(doc, xml, error) && check_attribute_kinds(doc, part, error);
}

}  // namespace korvane::xlsx

#include "mervid/console/entry_field.h"

#include "mervid/console/key_codes.h"

namespace mervid::console {
namespace {

// The field's picture turns letters to upper case.
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 'a' + 'A') : c; }

}  // namespace

FieldOutcome apply_field_key(int key, std::string& value, const std::string& original) {
  if (keys::is_character(key)) {
    value.assign(1, static_cast<char>(upper(static_cast<unsigned char>(key))));
    return FieldOutcome::Stored;
  }
  switch (key) {
    case keys::kEnter:
    case keys::kEsc:
    case keys::kPgUp:
    case keys::kPgDn:
    case keys::kCtrlW:
      return FieldOutcome::Ends;
    // With the cursor always on the field's one character, deleting at or
    // after it blanks the field; the keys that move, or delete before it,
    // change nothing.
    case keys::kDel:
    case keys::kCtrlT:
    case keys::kCtrlY:
      value.assign(1, ' ');
      return FieldOutcome::Stays;
    case keys::kCtrlU:
      value = original;
      return FieldOutcome::Stays;
    default:
      return FieldOutcome::Stays;
  }
}

}  // namespace mervid::console

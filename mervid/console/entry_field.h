// The one-character entry field: what each key does to it. A key that types
// a character fills the field (letters in upper case) and so ends the read;
// Enter, Esc, PgUp, PgDn and Ctrl-W end it; the keys that move between
// fields keep it active, since it is the only one; the keys that move or
// edit within a field act on its one character; every other key is ignored.
#pragma once

#include <string>

namespace mervid::console {

enum class FieldOutcome { Stored, Ends, Stays };

// Applies `key` to `value` (one character). `original` is the value the read
// began with, which Ctrl-U brings back.
FieldOutcome apply_field_key(int key, std::string& value, const std::string& original);

}  // namespace mervid::console

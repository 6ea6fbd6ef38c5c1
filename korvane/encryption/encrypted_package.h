// Decryption of an encrypted workbook: a compound file whose "EncryptionInfo"
// stream describes the encryption (agile or standard) and whose
// "EncryptedPackage" stream holds the workbook's ZIP package. The password is
// checked against the stored verifier before anything else is decrypted.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvane::encryption {

// Decrypts an encrypted workbook with the empty password. Gives the decrypted package (the
// ZIP bytes) or nullopt: not a compound file, no encryption streams (an old-format workbook),
// another password, an unsupported or damaged encryption, limits exceeded.
std::optional<std::string> decrypt_with_empty_password(std::string_view file_bytes);

// The same with any password, given as UTF-16 code units.
std::optional<std::string> decrypt_with_password(std::string_view file_bytes,
                                                 std::u16string_view password);

}  // namespace korvane::encryption

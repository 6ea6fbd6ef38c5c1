// The "EncryptionInfo" stream of an encrypted workbook, in its agile form (an
// XML descriptor) and its standard form (binary header and verifier): what
// decryption with a password needs, checked against the limits the reader
// accepts (AES in CBC or ECB mode, SHA hashes, bounded spin count).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "korvane/encryption/crypto_primitives.h"

namespace korvane::encryption {

// Spin counts beyond this fail instead of hashing for hours.
constexpr std::uint32_t kMaxSpinCount = 10'000'000;

struct AgileEncryption {
  // keyData: how the package itself is encrypted.
  HashAlgorithm package_hash = HashAlgorithm::sha1;
  std::size_t package_key_size = 0;  // bytes
  std::string package_salt;
  // dataIntegrity: the encrypted HMAC key and value over the encrypted
  // package stream; writers may leave the element out.
  std::optional<std::string> encrypted_hmac_key;
  std::optional<std::string> encrypted_hmac_value;
  // The password key encryptor.
  HashAlgorithm password_hash = HashAlgorithm::sha1;
  std::size_t password_key_size = 0;  // bytes
  std::uint32_t spin_count = 0;
  std::string password_salt;
  std::string encrypted_verifier_hash_input;
  std::string encrypted_verifier_hash_value;
  std::string encrypted_key_value;
};

struct StandardEncryption {
  std::size_t key_size = 0;  // bytes
  std::string salt;
  std::string encrypted_verifier;        // 16 bytes
  std::uint32_t verifier_hash_size = 0;  // 20 for SHA-1
  std::string encrypted_verifier_hash;   // 32 bytes
};

using EncryptionInfo = std::variant<AgileEncryption, StandardEncryption>;

// No value for a damaged stream, an unsupported version, cipher, chaining or
// hash, or a parameter out of the accepted range.
std::optional<EncryptionInfo> parse_encryption_info(std::string_view stream);

}  // namespace korvane::encryption

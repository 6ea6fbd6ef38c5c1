// The hashes and block ciphers that document decryption needs, served by
// libgcrypt, which is set up once on first use.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvane::encryption {

enum class HashAlgorithm { sha1, sha256, sha384, sha512 };
enum class CipherMode { ecb, cbc };

// Size in bytes of the digest of `algorithm`.
std::size_t hash_size(HashAlgorithm algorithm);

// Digest of the concatenation of `first` and `second`.
std::optional<std::string> hash(HashAlgorithm algorithm, std::string_view first,
                                std::string_view second = {});

// HMAC of `message` under `key` with the hash `algorithm`.
std::optional<std::string> hmac(HashAlgorithm algorithm, std::string_view key,
                                std::string_view message);

// The password hash iteration: `count` times, the digest of the iteration's
// number (32 bits, little-endian) followed by the previous digest, starting
// from `initial`.
std::optional<std::string> hash_iterated(HashAlgorithm algorithm, std::string initial,
                                         std::uint32_t count);

// AES decryption of `data` (a whole number of 16-byte blocks) with a key of 16,
// 24 or 32 bytes; `iv` (16 bytes) is used in CBC mode only.
std::optional<std::string> aes_decrypt(CipherMode mode, std::string_view key, std::string_view iv,
                                       std::string_view data);

constexpr std::size_t kAesBlockSize = 16;

}  // namespace korvane::encryption

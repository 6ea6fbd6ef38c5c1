/*
 * Turns the bytes of an encrypted workbook and a password into the decrypted package. It opens the
 * compound file, parses the encryption parameters, splits the package stream into its declared
 * size and data, and then takes the agile or the standard path. Both paths derive a key by salted,
 * repeated hashing and check it against a stored verifier before they touch the package; the agile
 * path also checks an HMAC if there is one. A failure at any step ends in nullopt, without telling
 * the caller which step it was.
 */
#include "korvane/encryption/encrypted_package.h"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "korvane/encryption/compound_file.h"
#include "korvane/encryption/crypto_primitives.h"
#include "korvane/encryption/encryption_info.h"
#include "korvane/encryption/little_endian.h"

namespace korvane::encryption {
namespace {

constexpr std::size_t kPackageSizePrefix = 8;
// A multiple of the AES block size, so a full segment needs no filler and only the last one can
// end inside a block.
constexpr std::size_t kAgileSegmentSize = 4096;
constexpr std::uint32_t kStandardSpinCount = 50'000;

// Block keys of the agile password key encryptor.
constexpr std::string_view kVerifierInputBlock{"\xfe\xa7\xd2\x76\x3b\x4b\x9e\x79", 8};
constexpr std::string_view kVerifierValueBlock{"\xd7\xaa\x0f\x6d\x30\x61\x34\x4e", 8};
constexpr std::string_view kKeyValueBlock{"\x14\x6e\x0b\xe7\xab\xac\xd0\xd6", 8};
// Block keys of the package's integrity check.
constexpr std::string_view kHmacKeyBlock{"\x5f\xb2\xad\x01\x0c\xb9\xe1\xf6", 8};
constexpr std::string_view kHmacValueBlock{"\xa0\x67\x7f\x02\xb2\x2c\x84\x33", 8};

// Writes each code unit low byte first, with no terminator: U+0041 becomes 41 00. An empty
// password gives no bytes, so the first hash then covers the salt alone.
std::string password_bytes(std::u16string_view password) {
  std::string bytes;
  for (const char16_t c : password) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

// Cut to `size` bytes, or lengthened with 0x36 bytes.
std::string fit(std::string bytes, std::size_t size) {
  // A 20-byte SHA-1 digest gains 12 filler bytes as a 32-byte key, and loses its last 4 bytes as a
  // 16-byte IV.
  bytes.resize(size, '\x36');
  return bytes;
}

std::size_t round_up_to_block(std::uint64_t size) {
  // 4097 becomes 4112, while 4096 and 0 stay as they are. A size close to the 64-bit limit would
  // wrap in the addition, so callers bound it first.
  return static_cast<std::size_t>((size + kAesBlockSize - 1) / kAesBlockSize * kAesBlockSize);
}

// The two views point into the stream string that decrypt_with_password holds, which must outlive
// this struct.
struct Package {
  std::uint64_t size;
  std::string_view data;
  std::string_view stream;  // the size prefix and the data
};

std::optional<Package> split_package(std::string_view stream) {
  // load64 reads 8 bytes without a check of its own.
  if (stream.size() < kPackageSizePrefix) return std::nullopt;
  const std::uint64_t size = load64(stream.data());
  const std::string_view data = stream.substr(kPackageSizePrefix);
  // A declared size beyond what the stream holds is damage, never a reason
  // to allocate.
  if (size > data.size() || round_up_to_block(size) > data.size()) return std::nullopt;
  return Package{size, data, stream};
}

// Decrypts one field of the password key encryptor. Hashing a different block key after the shared
// iterated hash gives each field its own AES key, while the IV is the password salt for all of
// them.
std::optional<std::string> agile_decrypt_field(const AgileEncryption& agile,
                                               const std::string& iterated,
                                               std::string_view block_key, std::string_view field,
                                               std::size_t wanted) {
  const auto final_hash = hash(agile.password_hash, iterated, block_key);
  // With at least the wanted bytes present, the resize below can only cut off block filler and
  // never adds zero bytes.
  if (!final_hash || field.size() < wanted) return std::nullopt;
  const std::string key = fit(*final_hash, agile.password_key_size);
  const std::string iv = fit(agile.password_salt, kAesBlockSize);
  auto plain = aes_decrypt(CipherMode::cbc, key, iv, field);
  if (!plain) return std::nullopt;
  plain->resize(wanted);
  return plain;
}

// The package key, when the password matches the verifier.
std::optional<std::string> agile_package_key(const AgileEncryption& agile,
                                             std::string_view password) {
  const auto initial = hash(agile.password_hash, agile.password_salt, password);
  if (!initial) return std::nullopt;
  // This is the slow step, up to kMaxSpinCount rounds, so it runs once and its result serves all
  // three fields below.
  const auto iterated = hash_iterated(agile.password_hash, *initial, agile.spin_count);
  if (!iterated) return std::nullopt;

  const std::size_t digest_size = hash_size(agile.password_hash);
  // The verifier is taken to be as long as the password salt. Filler left on it would change its
  // hash and make the right password fail.
  const auto verifier =
      agile_decrypt_field(agile, *iterated, kVerifierInputBlock,
                          agile.encrypted_verifier_hash_input, agile.password_salt.size());
  const auto stored_hash = agile_decrypt_field(agile, *iterated, kVerifierValueBlock,
                                               agile.encrypted_verifier_hash_value, digest_size);
  if (!verifier || !stored_hash) return std::nullopt;
  const auto verifier_hash = hash(agile.password_hash, *verifier);
  // A wrong password shows up here: its key decrypts both fields to unrelated bytes, and the
  // hashes differ.
  if (!verifier_hash || *verifier_hash != *stored_hash) return std::nullopt;
  // The password only unlocks this stored key. The package is encrypted with the key found here,
  // whose length may differ from password_key_size.
  return agile_decrypt_field(agile, *iterated, kKeyValueBlock, agile.encrypted_key_value,
                             agile.package_key_size);
}

std::optional<std::string> agile_integrity_field(const AgileEncryption& agile, std::string_view key,
                                                 std::string_view block_key,
                                                 std::string_view field) {
  // Unlike the password fields, these take their IV from the package salt hashed with the block
  // key. The result keeps its block filler, so the caller does the cutting.
  const auto iv = hash(agile.package_hash, agile.package_salt, block_key);
  if (!iv) return std::nullopt;
  return aes_decrypt(CipherMode::cbc, key, fit(*iv, kAesBlockSize), field);
}

// The HMAC over the encrypted package stream, where the descriptor has one.
// The published description gives the HMAC key the length of the salt, while
// writers give it the length of the hash; both are accepted.
bool agile_integrity_holds(const AgileEncryption& agile, std::string_view key,
                           const Package& package) {
  if (!agile.encrypted_hmac_key) return true;
  const auto hmac_key = agile_integrity_field(agile, key, kHmacKeyBlock, *agile.encrypted_hmac_key);
  // Reading the value without a test relies on parse_agile, which fills both HMAC fields or
  // neither.
  const auto stored =
      agile_integrity_field(agile, key, kHmacValueBlock, *agile.encrypted_hmac_value);
  const std::size_t digest_size = hash_size(agile.package_hash);
  if (!hmac_key || !stored || stored->size() < digest_size) return false;
  // With SHA-512 and a 16-byte salt, the key is tried at 64 bytes and then at 16. A length beyond
  // what was decrypted is skipped, because substr would quietly return a shorter key.
  for (const std::size_t key_size : {digest_size, agile.package_salt.size()}) {
    if (key_size > hmac_key->size()) continue;
    const auto computed = hmac(agile.package_hash, hmac_key->substr(0, key_size), package.stream);
    if (computed && stored->compare(0, digest_size, *computed) == 0) return true;
  }
  return false;
}

std::optional<std::string> decrypt_agile(const AgileEncryption& agile, std::string_view password,
                                         const Package& package) {
  const auto key = agile_package_key(agile, password);
  // The HMAC covers the stream while still encrypted, size prefix included, so a changed package
  // is refused before any of it is decrypted.
  if (!key || !agile_integrity_holds(agile, *key, package)) return std::nullopt;
  std::string out;
  out.reserve(static_cast<std::size_t>(package.size));
  // A package of 5000 bytes takes two rounds: 4096 bytes from offset 0, then 904 from offset 4096,
  // for which 912 encrypted bytes are read. A size of 0 skips the loop and gives an empty string.
  for (std::uint32_t segment = 0; out.size() < package.size; ++segment) {
    const std::size_t offset = static_cast<std::size_t>(segment) * kAgileSegmentSize;
    const std::size_t plain_size =
        std::min<std::uint64_t>(kAgileSegmentSize, package.size - out.size());
    // The IV depends on the segment's number and not on the preceding ciphertext, so CBC chaining
    // starts afresh in each segment.
    const auto iv = hash(agile.package_hash, agile.package_salt, little_endian32(segment));
    if (!iv) return std::nullopt;
    const auto plain = aes_decrypt(CipherMode::cbc, *key, fit(*iv, kAesBlockSize),
                                   package.data.substr(offset, round_up_to_block(plain_size)));
    if (!plain) return std::nullopt;
    out.append(*plain, 0, plain_size);
  }
  return out;
}

std::optional<std::string> standard_key(const StandardEncryption& standard,
                                        std::string_view password) {
  const auto initial = hash(HashAlgorithm::sha1, standard.salt, password);
  if (!initial) return std::nullopt;
  const auto iterated = hash_iterated(HashAlgorithm::sha1, *initial, kStandardSpinCount);
  if (!iterated) return std::nullopt;
  // Block number 0, as four zero bytes, is hashed in after the iterations; leaving it out would
  // give another key.
  const auto final_hash = hash(HashAlgorithm::sha1, *iterated, little_endian32(0));
  if (!final_hash) return std::nullopt;
  // The key derivation of the cryptographic API: the hash XORed into 64
  // bytes of 0x36 and of 0x5C, each hashed, the two digests joined.
  std::string inner(64, '\x36');
  std::string outer(64, '\x5c');
  // The digest has 20 bytes, so the other 44 of each buffer keep their filler value.
  for (std::size_t i = 0; i < final_hash->size(); ++i) {
    inner[i] = static_cast<char>(inner[i] ^ (*final_hash)[i]);
    outer[i] = static_cast<char>(outer[i] ^ (*final_hash)[i]);
  }
  const auto first = hash(HashAlgorithm::sha1, inner);
  const auto second = hash(HashAlgorithm::sha1, outer);
  if (!first || !second) return std::nullopt;
  // Two SHA-1 digests make 40 bytes, enough for the longest key of 32.
  return (*first + *second).substr(0, standard.key_size);
}

std::optional<std::string> decrypt_standard(const StandardEncryption& standard,
                                            std::string_view password, const Package& package) {
  const auto key = standard_key(standard, password);
  if (!key) return std::nullopt;
  const auto verifier = aes_decrypt(CipherMode::ecb, *key, {}, standard.encrypted_verifier);
  const auto stored_hash = aes_decrypt(CipherMode::ecb, *key, {}, standard.encrypted_verifier_hash);
  if (!verifier || !stored_hash) return std::nullopt;
  const auto verifier_hash = hash(HashAlgorithm::sha1, *verifier);
  // The decrypted field has 32 bytes, two AES blocks, of which the first 20 are the SHA-1 digest.
  // Comparing the filler too would refuse the right password.
  if (!verifier_hash || stored_hash->compare(0, standard.verifier_hash_size, *verifier_hash) != 0)
    return std::nullopt;
  // ECB has no chaining or IV, so the package needs no segments and goes through in one call. For
  // 5000 bytes, 5008 are decrypted and the last 8 dropped.
  auto plain = aes_decrypt(CipherMode::ecb, *key, {},
                           package.data.substr(0, round_up_to_block(package.size)));
  if (!plain) return std::nullopt;
  plain->resize(static_cast<std::size_t>(package.size));
  return plain;
}

}  // namespace

std::optional<std::string> decrypt_with_empty_password(std::string_view file_bytes) {
  return decrypt_with_password(file_bytes, u"");
}

std::optional<std::string> decrypt_with_password(std::string_view file_bytes,
                                                 std::u16string_view password) {
  const auto file = CompoundFile::open(file_bytes);
  if (!file) return std::nullopt;
  const auto info_stream = file->read_stream({"EncryptionInfo"});
  if (!info_stream) return std::nullopt;
  // Parsing comes before the package is read, so an unsupported encryption is refused without
  // fetching the large stream.
  const auto info = parse_encryption_info(*info_stream);
  if (!info) return std::nullopt;
  const auto package_stream = file->read_stream({"EncryptedPackage"});
  if (!package_stream) return std::nullopt;
  const auto package = split_package(*package_stream);
  if (!package) return std::nullopt;

  const std::string password_utf16 = password_bytes(password);
  if (const auto* agile = std::get_if<AgileEncryption>(&*info))
    return decrypt_agile(*agile, password_utf16, *package);
  // The variant has just two alternatives, so after the test above this get cannot throw.
  return decrypt_standard(std::get<StandardEncryption>(*info), password_utf16, *package);
}

}  // namespace korvane::encryption

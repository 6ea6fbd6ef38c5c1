/*
 * Reads the stream that describes a workbook's encryption and returns either the agile or the
 * standard parameters. The version numbers at its start choose the form: an XML descriptor read
 * with pugixml, or a binary header followed by a verifier. Each parser checks algorithms, sizes
 * and limits before it fills its struct, so the decryption code can rely on them without testing
 * again. A value that is missing, malformed or out of range makes the whole parse give nullopt.
 * The results own their strings and keep nothing of the input or the XML document.
 */
#include "korvane/encryption/encryption_info.h"

#include <charconv>
#include <cstring>
#include <pugixml.hpp>

#include "korvane/encryption/little_endian.h"

namespace korvane::encryption {
namespace {

constexpr std::string_view kPasswordEncryptorUri =
    "http://schemas.microsoft.com/office/2006/keyEncryptor/password";
constexpr std::uint32_t kMaxSaltSize = 65536;

int base64_value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Collects 6 bits per character and emits a byte once 8 are there. For "TWFu", T is 19 and W is
// 22, which makes 12 bits; the upper 8 are 77, the letter M, and 4 bits wait for the next
// character. Bits left at the end are dropped, and empty text gives an empty string, not nullopt.
std::optional<std::string> decode_base64(std::string_view text) {
  std::string out;
  std::uint32_t bits = 0;
  int bit_count = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') continue;
    if (c == '=') {
      ++padding;
      continue;
    }
    const int value = base64_value(c);
    // Padding may only stand at the end, so a further data character after "=" is an error.
    if (value < 0 || padding > 0) return std::nullopt;
    // Bytes already emitted move up and finally out of the unsigned value. At most 12 bits are
    // pending at a time, so nothing needed is lost.
    bits = (bits << 6) | static_cast<std::uint32_t>(value);
    bit_count += 6;
    if (bit_count >= 8) {
      bit_count -= 8;
      out.push_back(static_cast<char>((bits >> bit_count) & 0xFF));
    }
  }
  if (padding > 2) return std::nullopt;
  return out;
}

// Writers choose their own namespace prefixes, so "p:encryptedKey" and "encryptedKey" have to
// match alike.
std::string_view local_name(const char* qualified) {
  std::string_view name = qualified;
  const auto colon = name.find(':');
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node child_named(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && local_name(child.name()) == name) return child;
  // An empty pugixml node can be queried like a real one: it has no children and its attributes
  // read as empty text. Lookups can therefore be chained, and the failure shows when a value is
  // checked.
  return {};
}

std::optional<std::uint32_t> number_attribute(pugi::xml_node node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) return std::nullopt;
  const std::string_view text = attribute.value();
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be digits. "128 " stops before the space, "-1" does not parse as unsigned,
  // and a value above 32 bits reports an error; all are refused.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

std::optional<std::string> binary_attribute(pugi::xml_node node, const char* name) {
  const pugi::xml_attribute attribute = node.attribute(name);
  // A missing attribute gives nullopt, while one that is present but empty decodes to an empty
  // string.
  if (!attribute) return std::nullopt;
  return decode_base64(attribute.value());
}

std::optional<HashAlgorithm> hash_named(std::string_view name) {
  if (name == "SHA1" || name == "SHA-1") return HashAlgorithm::sha1;
  if (name == "SHA256") return HashAlgorithm::sha256;
  if (name == "SHA384") return HashAlgorithm::sha384;
  if (name == "SHA512") return HashAlgorithm::sha512;
  return std::nullopt;
}

// The parameters that keyData and the password key encryptor share: an AES
// cipher in CBC mode, a supported hash of the declared size, and a salt of the
// declared size. Gives the hash, the key size in bytes and the salt.
struct CipherParameters {
  HashAlgorithm hash;
  std::size_t key_size;
  std::string salt;
};

std::optional<CipherParameters> cipher_parameters(pugi::xml_node node) {
  // A missing element arrives here as an empty node and fails on this comparison, so callers need
  // not test for it first.
  if (std::string_view(node.attribute("cipherAlgorithm").value()) != "AES") return std::nullopt;
  if (std::string_view(node.attribute("cipherChaining").value()) != "ChainingModeCBC")
    return std::nullopt;
  const auto hash = hash_named(node.attribute("hashAlgorithm").value());
  const auto block_size = number_attribute(node, "blockSize");
  const auto key_bits = number_attribute(node, "keyBits");
  const auto hash_bytes = number_attribute(node, "hashSize");
  const auto salt_size = number_attribute(node, "saltSize");
  auto salt = binary_attribute(node, "saltValue");
  if (!hash || !block_size || !key_bits || !hash_bytes || !salt_size || !salt) return std::nullopt;
  // The declared hash size must be that of the named hash, 64 for SHA512 for example, because
  // later code cuts and compares by hash_size.
  if (*block_size != kAesBlockSize || *hash_bytes != hash_size(*hash)) return std::nullopt;
  if (*key_bits != 128 && *key_bits != 192 && *key_bits != 256) return std::nullopt;
  // The declared salt size is checked against the decoded bytes, since the verifier is later cut
  // to the salt's length.
  if (*salt_size == 0 || *salt_size > kMaxSaltSize || salt->size() != *salt_size)
    return std::nullopt;
  return CipherParameters{*hash, *key_bits / 8u, std::move(*salt)};
}

pugi::xml_node password_key_encryptor(pugi::xml_node encryption) {
  for (pugi::xml_node encryptor : child_named(encryption, "keyEncryptors").children()) {
    if (encryptor.type() != pugi::node_element || local_name(encryptor.name()) != "keyEncryptor")
      continue;
    // Key encryptors with another URI are passed over. The first one for passwords decides, even
    // if it turns out to have no encryptedKey child.
    if (std::string_view(encryptor.attribute("uri").value()) == kPasswordEncryptorUri)
      return child_named(encryptor, "encryptedKey");
  }
  return {};
}

std::optional<EncryptionInfo> parse_agile(std::string_view descriptor) {
  pugi::xml_document document;
  if (!document.load_buffer(descriptor.data(), descriptor.size(), pugi::parse_default,
                            pugi::encoding_utf8))
    return std::nullopt;
  const pugi::xml_node encryption = document.document_element();
  if (local_name(encryption.name()) != "encryption") return std::nullopt;
  const auto key_data = cipher_parameters(child_named(encryption, "keyData"));
  const pugi::xml_node encrypted_key = password_key_encryptor(encryption);
  const auto password = cipher_parameters(encrypted_key);
  // Past this test encrypted_key is known to be a real element, so the attributes read below come
  // from it.
  if (!key_data || !password) return std::nullopt;

  const auto spin_count = number_attribute(encrypted_key, "spinCount");
  auto hash_input = binary_attribute(encrypted_key, "encryptedVerifierHashInput");
  auto hash_value = binary_attribute(encrypted_key, "encryptedVerifierHashValue");
  auto key_value = binary_attribute(encrypted_key, "encryptedKeyValue");
  // The spin count is the file's own choice of how much hashing to demand, so it is bounded here,
  // before any hashing starts.
  if (!spin_count || *spin_count > kMaxSpinCount || !hash_input || !hash_value || !key_value)
    return std::nullopt;

  AgileEncryption agile;
  // Without this element both HMAC fields stay empty and the integrity check is skipped. If it is
  // there, both attributes must decode, because agile_integrity_holds tests only the key before it
  // reads the value.
  if (const pugi::xml_node integrity = child_named(encryption, "dataIntegrity")) {
    agile.encrypted_hmac_key = binary_attribute(integrity, "encryptedHmacKey");
    agile.encrypted_hmac_value = binary_attribute(integrity, "encryptedHmacValue");
    if (!agile.encrypted_hmac_key || !agile.encrypted_hmac_value) return std::nullopt;
  }
  agile.package_hash = key_data->hash;
  agile.package_key_size = key_data->key_size;
  agile.package_salt = std::move(key_data->salt);
  agile.password_hash = password->hash;
  agile.password_key_size = password->key_size;
  agile.spin_count = *spin_count;
  agile.password_salt = std::move(password->salt);
  agile.encrypted_verifier_hash_input = std::move(*hash_input);
  agile.encrypted_verifier_hash_value = std::move(*hash_value);
  agile.encrypted_key_value = std::move(*key_value);
  return agile;
}

// The algorithm number and the declared key length must agree: 0x6610 with 256 bits gives 32
// bytes, but with 128 bits nothing. Number 0 is accepted with 128 bits only.
std::optional<std::size_t> standard_key_size(std::uint32_t algorithm, std::uint32_t key_bits) {
  std::uint32_t expected_bits = 0;
  switch (algorithm) {
    case 0:
      [[fallthrough]];  // the default with the AES flag set
    case 0x660E:
      expected_bits = 128;
      break;
    case 0x660F:
      expected_bits = 192;
      break;
    case 0x6610:
      expected_bits = 256;
      break;
    default:
      return std::nullopt;
  }
  if (key_bits != expected_bits) return std::nullopt;
  return key_bits / 8u;
}

// The stream is 12 leading bytes, a header of declared length and a verifier of 72 bytes. With the
// shortest header of 32 bytes that makes at least 116.
std::optional<EncryptionInfo> parse_standard(std::string_view stream) {
  constexpr std::uint32_t kFlagCryptoApi = 0x04;
  constexpr std::uint32_t kFlagExternal = 0x10;
  constexpr std::uint32_t kFlagAes = 0x20;
  constexpr std::size_t kHeaderStart = 12;
  constexpr std::size_t kFixedHeaderSize = 32;
  constexpr std::size_t kVerifierSize = 4 + 16 + 16 + 4 + 32;

  // This covers the two loads below and keeps the later subtraction of kHeaderStart from wrapping.
  if (stream.size() < kHeaderStart) return std::nullopt;
  const std::uint32_t flags = load32(stream.data() + 4);
  const std::uint32_t header_size = load32(stream.data() + 8);
  if ((flags & kFlagCryptoApi) == 0 || (flags & kFlagAes) == 0 || (flags & kFlagExternal) != 0)
    return std::nullopt;
  // Comparing with what is left, rather than adding to header_size, avoids overflow. The lower
  // bound puts the three header fields read below inside the header.
  if (header_size < kFixedHeaderSize || header_size > stream.size() - kHeaderStart)
    return std::nullopt;
  const std::size_t verifier_start = kHeaderStart + header_size;
  if (stream.size() - verifier_start < kVerifierSize) return std::nullopt;

  const std::uint32_t algorithm = load32(stream.data() + kHeaderStart + 8);
  const std::uint32_t hash_algorithm = load32(stream.data() + kHeaderStart + 12);
  const std::uint32_t key_bits = load32(stream.data() + kHeaderStart + 16);
  const auto key_size = standard_key_size(algorithm, key_bits);
  if (!key_size || (hash_algorithm != 0 && hash_algorithm != 0x8004)) return std::nullopt;

  StandardEncryption standard;
  standard.key_size = *key_size;
  // The salt length must be 16, because the offsets after it are fixed: salt at 4, verifier at 20,
  // hash size at 36 and hash at 40, ending at 72.
  if (load32(stream.data() + verifier_start) != 16) return std::nullopt;
  standard.salt = std::string(stream.substr(verifier_start + 4, 16));
  standard.encrypted_verifier = std::string(stream.substr(verifier_start + 20, 16));
  standard.verifier_hash_size = load32(stream.data() + verifier_start + 36);
  // decrypt_standard compares this many bytes with a SHA-1 digest, so a length other than 20 could
  // not match properly.
  if (standard.verifier_hash_size != hash_size(HashAlgorithm::sha1)) return std::nullopt;
  standard.encrypted_verifier_hash = std::string(stream.substr(verifier_start + 40, 32));
  return standard;
}

}  // namespace

std::optional<EncryptionInfo> parse_encryption_info(std::string_view stream) {
  // Both forms need these 8 bytes: two for each version number and four for the word after them.
  if (stream.size() < 8) return std::nullopt;
  const std::uint16_t major = load16(stream.data());
  const std::uint16_t minor = load16(stream.data() + 2);
  if (major == 4 && minor == 4) {
    if (load32(stream.data() + 4) != 0x40) return std::nullopt;
    // The XML begins after the 8 bytes already read, whereas parse_standard gets the whole stream
    // because its offsets count from the start.
    return parse_agile(stream.substr(8));
  }
  // The minor number separates the forms: 4.4 is agile, while 4.2 is standard like 2.2 and 3.2.
  if (minor == 2 && (major == 2 || major == 3 || major == 4)) return parse_standard(stream);
  return std::nullopt;
}

}  // namespace korvane::encryption

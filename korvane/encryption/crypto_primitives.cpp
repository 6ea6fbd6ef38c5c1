/*
 * Computes digests, HMACs, the iterated password hash and AES decryption through libgcrypt,
 * reporting a failed library call as nullopt. The four operations first ask library_ready, because
 * its setup has to be over before a handle is opened. They then map the enum or the key length to
 * a libgcrypt identifier, open a handle held by a small owner struct, feed it and copy the result
 * into a string. No handle or key outlives a call; the remembered setup result is the only shared
 * state.
 */
#include "korvane/encryption/crypto_primitives.h"

#include <gcrypt.h>

#include "korvane/encryption/little_endian.h"

namespace korvane::encryption {
namespace {

// The function-local static runs the setup once, even when several threads arrive together, and
// remembers a failure as well as a success.
bool library_ready() {
  static const bool ready = [] {
    // The host program may have set up libgcrypt already; its settings are then left alone.
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P)) return true;
    if (!gcry_check_version(GCRYPT_VERSION)) return false;
    // Keys live only for one open; secure memory would need privileges
    // that a user's program does not have.
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    // This comes last, since settings such as the one above belong before the end of
    // initialization.
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    return true;
  }();
  return ready;
}

int gcrypt_hash_id(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::sha1:
      return GCRY_MD_SHA1;
    case HashAlgorithm::sha256:
      return GCRY_MD_SHA256;
    case HashAlgorithm::sha384:
      return GCRY_MD_SHA384;
    case HashAlgorithm::sha512:
      return GCRY_MD_SHA512;
  }
  return GCRY_MD_NONE;
}

int gcrypt_aes_id(std::size_t key_size) {
  switch (key_size) {
    case 16:
      return GCRY_CIPHER_AES128;
    case 24:
      return GCRY_CIPHER_AES192;
    case 32:
      return GCRY_CIPHER_AES256;
    default:
      return GCRY_CIPHER_NONE;
  }
}

// Closes the handle on every way out of a function, early returns included. A copy would close the
// same handle twice, so keep it a plain local.
struct HashHandle {
  gcry_md_hd_t handle = nullptr;
  ~HashHandle() { gcry_md_close(handle); }
};

struct CipherHandle {
  gcry_cipher_hd_t handle = nullptr;
  ~CipherHandle() { gcry_cipher_close(handle); }
};

}  // namespace

std::size_t hash_size(HashAlgorithm algorithm) {
  switch (algorithm) {
    case HashAlgorithm::sha1:
      return 20;
    case HashAlgorithm::sha256:
      return 32;
    case HashAlgorithm::sha384:
      return 48;
    case HashAlgorithm::sha512:
      return 64;
  }
  return 0;
}

std::optional<std::string> hash(HashAlgorithm algorithm, std::string_view first,
                                std::string_view second) {
  if (!library_ready()) return std::nullopt;
  const int id = gcrypt_hash_id(algorithm);
  HashHandle md;
  if (gcry_md_open(&md.handle, id, 0) != 0) return std::nullopt;
  gcry_md_write(md.handle, first.data(), first.size());
  gcry_md_write(md.handle, second.data(), second.size());
  // Reading finalizes the digest. The bytes belong to the handle, so they are copied into the
  // result before md closes it.
  const unsigned char* digest = gcry_md_read(md.handle, id);
  if (!digest) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(digest), hash_size(algorithm));
}

std::optional<std::string> hmac(HashAlgorithm algorithm, std::string_view key,
                                std::string_view message) {
  if (!library_ready()) return std::nullopt;
  const int id = gcrypt_hash_id(algorithm);
  HashHandle md;
  if (gcry_md_open(&md.handle, id, GCRY_MD_FLAG_HMAC) != 0) return std::nullopt;
  if (gcry_md_setkey(md.handle, key.data(), key.size()) != 0) return std::nullopt;
  gcry_md_write(md.handle, message.data(), message.size());
  const unsigned char* digest = gcry_md_read(md.handle, id);
  if (!digest) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(digest), hash_size(algorithm));
}

std::optional<std::string> hash_iterated(HashAlgorithm algorithm, std::string initial,
                                         std::uint32_t count) {
  if (!library_ready()) return std::nullopt;
  const int id = gcrypt_hash_id(algorithm);
  const std::size_t size = hash_size(algorithm);
  // Each round hashes 4 bytes of counter and one whole digest, 24 bytes for SHA-1, so a start
  // value of another length is refused. With a count of 0 it comes back unchanged.
  if (initial.size() != size) return std::nullopt;
  HashHandle md;
  if (gcry_md_open(&md.handle, id, 0) != 0) return std::nullopt;
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string iterator = little_endian32(i);
    // Resetting clears the previous round's state, so one handle serves the whole loop instead of
    // being reopened up to millions of times.
    gcry_md_reset(md.handle);
    gcry_md_write(md.handle, iterator.data(), iterator.size());
    gcry_md_write(md.handle, initial.data(), initial.size());
    const unsigned char* digest = gcry_md_read(md.handle, id);
    if (!digest) return std::nullopt;
    initial.assign(reinterpret_cast<const char*>(digest), size);
  }
  return initial;
}

std::optional<std::string> aes_decrypt(CipherMode mode, std::string_view key, std::string_view iv,
                                       std::string_view data) {
  if (!library_ready()) return std::nullopt;
  const int id = gcrypt_aes_id(key.size());
  // No padding is removed here: the output is as long as the input, and callers cut it to the
  // length they know.
  if (id == GCRY_CIPHER_NONE || data.size() % kAesBlockSize != 0) return std::nullopt;
  if (mode == CipherMode::cbc && iv.size() != kAesBlockSize) return std::nullopt;
  CipherHandle cipher;
  const int gcrypt_mode = mode == CipherMode::cbc ? GCRY_CIPHER_MODE_CBC : GCRY_CIPHER_MODE_ECB;
  if (gcry_cipher_open(&cipher.handle, id, gcrypt_mode, 0) != 0) return std::nullopt;
  if (gcry_cipher_setkey(cipher.handle, key.data(), key.size()) != 0) return std::nullopt;
  if (mode == CipherMode::cbc && gcry_cipher_setiv(cipher.handle, iv.data(), iv.size()) != 0)
    return std::nullopt;
  std::string out(data.size(), '\0');
  if (gcry_cipher_decrypt(cipher.handle, out.data(), out.size(), data.data(), data.size()) != 0)
    return std::nullopt;
  return out;
}

}  // namespace korvane::encryption

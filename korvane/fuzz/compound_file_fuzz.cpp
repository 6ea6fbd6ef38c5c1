// The compound-file reader and the encryption descriptions over any bytes:
// a file, its streams and their encryption, or a refusal, never a read outside
// the bytes or an endless walk. The bytes are also taken as an
// "EncryptionInfo" stream by themselves, and decrypted with the empty
// password as a template's open would.
#include "fuzz_support.h"
#include "korvane/encryption/compound_file.h"
#include "korvane/encryption/encrypted_package.h"
#include "korvane/encryption/encryption_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace korvane::encryption;
  const std::string_view bytes = korvane::fuzz::bytes_of(data, size);
  (void)parse_encryption_info(bytes);
  if (const auto file = CompoundFile::open(bytes)) {
    if (const auto info = file->read_stream({"EncryptionInfo"})) (void)parse_encryption_info(*info);
    (void)file->read_stream({"EncryptedPackage"});
    (void)file->read_stream({"\x06" "DataSpaces", "DataSpaceMap"});
    (void)file->read_stream({"Workbook"});
  }
  if (const auto package = decrypt_with_empty_password(bytes)) {
    korvane::fuzz::check(package->size() <= bytes.size(), "a package larger than its file");
  }
  return 0;
}

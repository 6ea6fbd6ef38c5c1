#include <gtest/gtest.h>

#include "crypto_fixtures.h"
#include "korvane/encryption/compound_file.h"
#include "korvane/encryption/encrypted_package.h"

namespace korvane::encryption {
namespace {

using testing::fixture;
using testing::fixture_names;

const std::string signature("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);

TEST(CompoundFileSignature, FoundAnywhereInTheBytes) {
  struct Case {
    std::string bytes;
    bool expected;
  };
  const Case cases[] = {
      {"", false},
      {signature.substr(0, 7), false},
      {signature, true},
      {"PK\x03\x04" + signature + "tail", true},
      {"text" + signature.substr(0, 7) + "\xE0", false},
      {std::string(3, '\0') + signature.substr(0, 4) + "x" + signature.substr(4), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(holds_compound_file_signature(c.bytes), c.expected) << c.bytes.size();
  EXPECT_TRUE(holds_compound_file_signature(fixture("zip_holding_signature")));
}

struct Decryptable {
  const char* file;
  const char* package;
};

class EmptyPasswordDecrypts : public ::testing::TestWithParam<Decryptable> {};

TEST_P(EmptyPasswordDecrypts, GivesTheOriginalZipPackage) {
  const auto package = decrypt_with_empty_password(fixture(GetParam().file));
  ASSERT_TRUE(package);
  EXPECT_EQ(package->substr(0, 4), "PK\x03\x04");
  EXPECT_EQ(*package, fixture(GetParam().package));
}

INSTANTIATE_TEST_SUITE_P(Forms, EmptyPasswordDecrypts,
                         ::testing::Values(Decryptable{"agile_sha512_aes256", "package"},
                                           Decryptable{"agile_sha1_aes128_v4", "package"},
                                           Decryptable{"agile_sha256_aes192_8192", "package_8192"},
                                           Decryptable{"agile_base", "package"},
                                           Decryptable{"agile_with_difat", "package"},
                                           Decryptable{"agile_hmac_key_of_salt_size", "package"},
                                           Decryptable{"agile_without_integrity", "package"},
                                           Decryptable{"agile_descriptor_padded", "package"},
                                           Decryptable{"standard_version_3_2", "package"},
                                           Decryptable{"standard_aes128", "package"},
                                           Decryptable{"standard_aes256_v4", "package"}),
                         [](const auto& info) { return std::string(info.param.file); });

class OtherPassword : public ::testing::TestWithParam<const char*> {};

TEST_P(OtherPassword, RefusesTheEmptyPasswordAndAWrongOne) {
  const std::string bytes = fixture(GetParam());
  EXPECT_FALSE(decrypt_with_empty_password(bytes));
  EXPECT_FALSE(decrypt_with_password(bytes, u"secret1"));
  // The file itself is sound: its own password opens it.
  EXPECT_EQ(decrypt_with_password(bytes, u"Secret1"), fixture("package"));
}

INSTANTIATE_TEST_SUITE_P(Forms, OtherPassword,
                         ::testing::Values("agile_other_password", "standard_other_password"));

TEST(EmptyPasswordDecryption, RefusesFilesThatAreNotEncryptedWorkbooks) {
  for (const std::string& bytes :
       {std::string(), std::string("plain text"), signature + std::string(600, '\0'),
        fixture("old_format"), fixture("zip_holding_signature"), fixture("package")}) {
    EXPECT_FALSE(decrypt_with_empty_password(bytes)) << bytes.size();
  }
}

TEST(EmptyPasswordDecryption, RefusesDamagedContainers) {
  const auto names = fixture_names("damaged_");
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names)
    EXPECT_FALSE(decrypt_with_empty_password(fixture(name))) << name;
}

// Descriptors and sizes out of reason, though the password is right: a spin
// count that would hash for hours, key or hash sizes that do not fit, a
// package size beyond its stream, unsupported algorithms.
TEST(EmptyPasswordDecryption, RefusesUnreasonableOrUnsupportedEncryption) {
  const auto names = fixture_names("unreasonable_");
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names)
    EXPECT_FALSE(decrypt_with_empty_password(fixture(name))) << name;
}

// The encrypted package changed after encryption: one bit of its data, or
// bytes added at its end. The integrity check refuses both.
TEST(EmptyPasswordDecryption, RefusesATamperedPackage) {
  const auto names = fixture_names("tampered_");
  ASSERT_EQ(names.size(), 2u);
  for (const std::string& name : names)
    EXPECT_FALSE(decrypt_with_empty_password(fixture(name))) << name;
}

TEST(EmptyPasswordDecryption, TruncatedFilesFail) {
  const std::string bytes = fixture("agile_base");
  for (std::size_t size = 0; size < bytes.size(); size += 509)
    EXPECT_FALSE(decrypt_with_empty_password(std::string_view(bytes).substr(0, size))) << size;
  EXPECT_FALSE(decrypt_with_empty_password(std::string_view(bytes).substr(0, bytes.size() - 1)));
}

// Any word of the header, the allocation table or the directory overwritten:
// the decryption gives the right package or none, never another.
TEST(EmptyPasswordDecryption, OverwrittenWordsNeverGiveAWrongPackage) {
  const std::string original = fixture("agile_base");
  const std::string package = fixture("package");
  for (std::size_t offset = 0; offset + 4 <= 3 * 512; offset += 4) {
    for (const char* word : {"\xF0\xFF\xFF\xFF", "\x01\x00\x00\x00"}) {
      std::string bytes = original;
      bytes.replace(offset, 4, word, 4);
      const auto result = decrypt_with_empty_password(bytes);
      if (result) {
        EXPECT_TRUE(*result == package) << offset << " " << result->size();
      }
    }
  }
}

}  // namespace
}  // namespace korvane::encryption

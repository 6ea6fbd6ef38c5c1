/*
 * Tests CompoundFile through its two calls, open and read_stream, on container files loaded as
 * fixtures. The first tests read known streams and check their sizes or leading bytes, then how
 * names and paths are matched. The later ones feed in bytes that are no container, damaged
 * containers and cut-off ones, and expect a refusal or a missing stream. Refusal may come at
 * either call, so those tests accept a container that opens as long as the streams cannot be read.
 */
#include "korvane/encryption/compound_file.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "crypto_fixtures.h"

namespace korvane::encryption {
namespace {

using testing::fixture;
using testing::fixture_names;

// Builds the number from the last of the 8 bytes down to the first: 88 13 and six zero bytes give
// 0x1388, which is 5000. The stream must hold at least 8 bytes.
std::uint64_t size_prefix(const std::string& stream) {
  std::uint64_t size = 0;
  for (int i = 7; i >= 0; --i) size = (size << 8) | static_cast<unsigned char>(stream[i]);
  return size;
}

// Puts a zero byte after each character, which is right for ASCII text only.
std::string utf16(std::string_view ascii) {
  std::string out;
  for (const char c : ascii) out += {c, '\0'};
  return out;
}

class CompoundFileVersions : public ::testing::TestWithParam<const char*> {};

TEST_P(CompoundFileVersions, ReadsStreamsFromMiniStreamAndRegularSectors) {
  const std::string bytes = fixture(GetParam());
  const auto file = CompoundFile::open(bytes);
  ASSERT_TRUE(file);

  // A small stream inside a storage: mini stream.
  EXPECT_EQ(file->read_stream({"\x06"
                               "DataSpaces",
                               "Version"}),
            utf16("Microsoft.Container.DataSpaces"));
  const auto info = file->read_stream({"EncryptionInfo"});
  ASSERT_TRUE(info);
  // Major and minor version are both 4, the pair that parse_encryption_info treats as agile.
  EXPECT_EQ(info->substr(0, 4), std::string("\x04\x00\x04\x00", 4));
  // A large stream in regular sectors: its size prefix names the package.
  const auto package = file->read_stream({"EncryptedPackage"});
  ASSERT_TRUE(package);
  EXPECT_EQ(size_prefix(*package), fixture("package").size());
  // Eight bytes of size prefix precede whole AES blocks of 16, so the remainder is 8.
  EXPECT_EQ(package->size() % 16, 8u);
}

// The whole test runs once per fixture name, so a failure shows which container caused it.
INSTANTIATE_TEST_SUITE_P(SectorSizes, CompoundFileVersions,
                         ::testing::Values("agile_sha512_aes256", "agile_sha1_aes128_v4"));

TEST(CompoundFile, NamesCompareWithoutRegardToCase) {
  const std::string bytes = fixture("agile_base");
  const auto file = CompoundFile::open(bytes);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->read_stream({"encryptioninfo"}), file->read_stream({"EncryptionInfo"}));
  // This changes the case of a storage name as well as a stream name.
  EXPECT_TRUE(
      file->read_stream({"\x06"
                         "DATASPACES",
                         "version"}));
}

TEST(CompoundFile, PathsMustNameStoragesThenAStream) {
  const std::string bytes = fixture("agile_base");
  const auto file = CompoundFile::open(bytes);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->read_stream({"Workbook"}));
  // A name must match in full; its beginning is not enough.
  EXPECT_FALSE(file->read_stream({"EncryptionInf"}));
  EXPECT_FALSE(
      file->read_stream({"\x06"
                         "DataSpaces"}));                          // a storage
  EXPECT_FALSE(file->read_stream({"EncryptionInfo", "Version"}));  // a stream as storage
  EXPECT_FALSE(file->read_stream({"Version"}));                    // not at the root
  EXPECT_FALSE(file->read_stream({}));
}

TEST(CompoundFile, ReadsAnOldFormatWorkbook) {
  const std::string bytes = fixture("old_format");
  const auto file = CompoundFile::open(bytes);
  ASSERT_TRUE(file);
  const auto workbook = file->read_stream({"Workbook"});
  ASSERT_TRUE(workbook);
  EXPECT_EQ(workbook->size(), 6004u);
  EXPECT_EQ(workbook->substr(0, 4), std::string("\x09\x08\x10\x00", 4));
  // Such a workbook opens as a container but has no encryption streams, so decrypt_with_password
  // gives nullopt for it.
  EXPECT_FALSE(file->read_stream({"EncryptionInfo"}));
}

TEST(CompoundFile, ReadsAllocationTablesListedInTheExtension) {
  const std::string bytes = fixture("agile_with_difat");
  const auto file = CompoundFile::open(bytes);
  ASSERT_TRUE(file);
  const auto filler = file->read_stream({"Filler"});
  ASSERT_TRUE(filler);
  // A 512-byte allocation sector lists 128 sectors, so this stream alone fills 110 of them. The
  // file header has room for 109, which forces the reader to follow the extension.
  EXPECT_EQ(filler->size(), 110u * 128 * 512);
  EXPECT_EQ(filler->find_first_not_of('\0'), std::string::npos);
  const auto package = file->read_stream({"EncryptedPackage"});
  ASSERT_TRUE(package);
  EXPECT_EQ(size_prefix(*package), fixture("package").size());
}

TEST(CompoundFile, RefusesWhatIsNotACompoundFile) {
  const std::string signature_only("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
  // The explicit length keeps this a string of exactly 8 bytes. With 504 zero bytes added below it
  // becomes a 512-byte header that has the right signature and nothing else.
  for (const std::string& bytes :
       {std::string(), std::string("PK\x03\x04 not a container"), signature_only,
        signature_only + std::string(504, '\0'), fixture("zip_holding_signature")}) {
    EXPECT_FALSE(CompoundFile::open(bytes)) << bytes.size();
  }
}

// Each damaged container either fails to open or fails to give one of the
// two encryption streams; none reads outside its bytes (the sanitizer build
// watches that) or runs without end.
TEST(CompoundFile, DamagedContainersGiveNoStream) {
  const auto names = fixture_names("damaged_");
  // Without a minimum count, a missing set of fixtures would let the loop run zero times and the
  // test pass.
  ASSERT_GE(names.size(), 15u);
  for (const std::string& name : names) {
    const std::string bytes = fixture(name);
    const auto file = CompoundFile::open(bytes);
    if (!file) continue;
    EXPECT_FALSE(file->read_stream({"EncryptionInfo"}) && file->read_stream({"EncryptedPackage"}))
        << name;
  }
}

TEST(CompoundFile, TruncatedContainersGiveNoPackage) {
  const std::string bytes = fixture("agile_base");
  // The whole file has to open first; otherwise the refusals below would prove nothing about
  // cutting it.
  ASSERT_TRUE(CompoundFile::open(bytes));
  // Steps of 61 do not divide a sector size, so the cuts fall at changing places inside sectors as
  // well as near their edges. The full length is never tried.
  for (std::size_t size = 0; size < bytes.size(); size += 61) {
    const std::string_view prefix = std::string_view(bytes).substr(0, size);
    const auto file = CompoundFile::open(prefix);
    if (!file) continue;
    EXPECT_FALSE(file->read_stream({"EncryptedPackage"})) << size;
  }
}

}  // namespace
}  // namespace korvane::encryption

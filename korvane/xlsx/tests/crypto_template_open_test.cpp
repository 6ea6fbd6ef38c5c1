#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "crypto_fixtures.h"
#include "korvane/encryption/compound_file.h"
#include "korvane/encryption/encrypted_package.h"
#include "korvane/xlsx/document.h"
#include "korvane/zip/zip_reader.h"

namespace korvane::xlsx {
namespace {

using encryption::decrypt_with_empty_password;
using encryption::holds_compound_file_signature;
using encryption::testing::fixture;
using zip::read_zip;
using zip::ZipPart;

std::string read_whole_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A workbook that openpyxl made, encrypted with the empty password, opens
// like any template, takes a cell and saves as an ordinary, unencrypted
// workbook.
TEST(EncryptedTemplate, OpensFillsAndSavesUnencrypted) {
  const auto package = decrypt_with_empty_password(fixture("agile_openpyxl_workbook"));
  ASSERT_TRUE(package);
  EXPECT_EQ(*package, fixture("openpyxl_workbook"));

  std::string error;
  const auto document = Document::open_bytes(fixture("agile_openpyxl_workbook"), error);
  ASSERT_TRUE(document) << error;
  EXPECT_EQ(document->set_cell_text("QELD", "B2", "filled from the template"), std::nullopt);
  const char* output = "crypto_template_output.xlsx";
  ASSERT_EQ(document->save(output), std::nullopt);
  document->close();

  const std::string saved = read_whole_file(output);
  std::remove(output);
  EXPECT_EQ(saved.substr(0, 4), "PK\x03\x04");
  EXPECT_FALSE(holds_compound_file_signature(saved));
  const auto parts = read_zip(saved, error);
  ASSERT_TRUE(parts) << error;
  bool text_found = false;
  for (const ZipPart& part : *parts)
    if (part.name == "xl/sharedStrings.xml")
      text_found = part.data.find("filled from the template") != std::string::npos;
  EXPECT_TRUE(text_found);
}

// Compound files that the empty password does not open fail the open.
TEST(EncryptedTemplate, OtherCompoundFilesFailTheOpen) {
  for (const char* name : {"old_format", "agile_other_password", "standard_other_password", "zip_holding_signature"}) {
    std::string error;
    EXPECT_EQ(Document::open_bytes(fixture(name), error), nullptr) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

}  // namespace
}  // namespace korvane::xlsx

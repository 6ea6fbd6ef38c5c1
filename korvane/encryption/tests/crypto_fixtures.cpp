#include "crypto_fixtures.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace korvane::encryption::testing {
namespace {

struct PackedFixture {
  const char* name;
  const unsigned char* data;
  std::size_t packed_size;
  std::size_t size;
};

#include "crypto_fixtures.inc"

}  // namespace

std::string fixture(std::string_view name) {
  for (const PackedFixture& packed : packed_fixtures) {
    if (name != packed.name) continue;
    std::string bytes(packed.size, '\0');
    uLongf size = static_cast<uLongf>(bytes.size());
    const int result = uncompress(reinterpret_cast<Bytef*>(bytes.data()), &size, packed.data,
                                  static_cast<uLong>(packed.packed_size));
    EXPECT_EQ(result, Z_OK) << name;
    EXPECT_EQ(size, packed.size) << name;
    return bytes;
  }
  ADD_FAILURE() << "no fixture " << name;
  return {};
}

std::vector<std::string> fixture_names(std::string_view prefix) {
  std::vector<std::string> names;
  for (const PackedFixture& packed : packed_fixtures)
    if (std::string_view(packed.name).substr(0, prefix.size()) == prefix)
      names.emplace_back(packed.name);
  return names;
}

}  // namespace korvane::encryption::testing

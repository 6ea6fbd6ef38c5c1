// Access to the fixture files that crypto_make_fixtures.py makes at build time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvane::encryption::testing {

// The fixture's bytes; a missing name fails the calling test.
std::string fixture(std::string_view name);

// Names of all fixtures that begin with `prefix`.
std::vector<std::string> fixture_names(std::string_view prefix);

}  // namespace korvane::encryption::testing

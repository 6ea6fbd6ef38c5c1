// The POSIX stand-in's matching of a file name against a wildcard pattern.
#pragma once

#include <string_view>

namespace mervid::platform {

bool has_wildcards(std::string_view pattern);

// "*" matches any run of bytes, "?" exactly one; every other byte matches
// itself, case counting. A pattern that ends in ".*" also matches the name
// without a dot that its part before ".*" matches, as on Windows.
bool name_matches(std::string_view name, std::string_view pattern);

}  // namespace mervid::platform

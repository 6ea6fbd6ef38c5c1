// What the fuzz targets share: a check that aborts with a message (so that
// libFuzzer and the replay driver both report it as a crash), the input as
// text, and an archive sink that keeps the bytes in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "korvane/zip/zip_writer.h"

namespace korvane::fuzz {

[[noreturn]] inline void fail(const char* what) {
  std::fprintf(stderr, "fuzz target check failed: %s\n", what);
  std::abort();
}

inline void check(bool condition, const char* what) {
  if (!condition) fail(what);
}

inline std::string_view bytes_of(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

class StringSink : public zip::ByteSink {
 public:
  bool write(std::string_view data) override {
    bytes += data;
    return true;
  }
  std::string bytes;
};

}  // namespace korvane::fuzz

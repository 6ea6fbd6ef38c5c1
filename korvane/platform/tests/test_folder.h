// A fresh folder for a test's files, removed with everything in it afterwards.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace korvane::platform::testing {

inline std::filesystem::path from_utf8(const std::string& text) {
  return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

inline std::string to_utf8(const std::filesystem::path& path) {
  std::u8string text = path.u8string();
  return std::string(text.begin(), text.end());
}

class TestFolder {
 public:
  TestFolder() {
    std::random_device seed;
    path_ = std::filesystem::current_path() /
            ("platform_test_" + std::to_string(seed()) + std::to_string(seed()));
    std::filesystem::create_directories(path_);
  }
  ~TestFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  // A path in the folder, as UTF-8 with the platform's separators.
  std::string file(const std::string& name) const {
    return to_utf8(path_ / from_utf8(name));
  }
  std::filesystem::path path() const { return path_; }

  size_t entry_count() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(path_)) ++n;
    return n;
  }

 private:
  std::filesystem::path path_;
};

inline void write_text(const std::string& utf8_path, const std::string& content) {
  std::ofstream out(from_utf8(utf8_path), std::ios::binary);
  out << content;
}

inline std::string read_text(const std::string& utf8_path) {
  std::ifstream in(from_utf8(utf8_path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace korvane::platform::testing

// Runs a fuzz target without libFuzzer: every input file given (or found in
// a folder given), then a fixed number of mutations of them made from a fixed
// seed, so that every build runs the same inputs. A crash, a sanitizer report
// or an abort of the target fails the run.
//
// Usage: TARGET [--mutations N] [--seed S] PATH...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

// A small generator of our own, so that the mutations are the same with
// every standard library.
class Random {
 public:
  explicit Random(uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 1) {}
  uint64_t next() {
    state_ ^= state_ >> 12;
    state_ ^= state_ << 25;
    state_ ^= state_ >> 27;
    return state_ * 0x2545F4914F6CDD1Dull;
  }
  size_t below(size_t n) { return n == 0 ? 0 : static_cast<size_t>(next() % n); }

 private:
  uint64_t state_;
};

std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void collect(const std::filesystem::path& path, std::vector<std::filesystem::path>& files) {
  if (std::filesystem::is_directory(path)) {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
      if (entry.is_regular_file()) found.push_back(entry.path());
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
  } else if (std::filesystem::is_regular_file(path)) {
    files.push_back(path);
  } else {
    std::fprintf(stderr, "no such input: %s\n", path.string().c_str());
    std::exit(2);
  }
}

// Bytes that readers of lengths, offsets and markup treat specially.
constexpr uint8_t kInteresting[] = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0xFE, '<', '>', '"', '\t', '\n', '\r', '/', '='};

std::string mutate(const std::vector<std::string>& inputs, Random& random) {
  std::string data = inputs[random.below(inputs.size())];
  for (size_t steps = 1 + random.below(4); steps-- > 0;) {
    const size_t at = random.below(data.size() + 1);
    switch (random.below(6)) {
      case 0:  // flip a bit
        if (!data.empty()) data[random.below(data.size())] ^= static_cast<char>(1u << random.below(8));
        break;
      case 1:  // a byte of special meaning
        if (!data.empty()) data[random.below(data.size())] = static_cast<char>(kInteresting[random.below(sizeof kInteresting)]);
        break;
      case 2:  // random bytes inserted
        for (size_t n = 1 + random.below(8); n-- > 0;) data.insert(data.begin() + static_cast<std::ptrdiff_t>(at), static_cast<char>(random.next()));
        break;
      case 3:  // a run removed
        data.erase(at, random.below(64));
        break;
      case 4: {  // a run repeated
        const std::string run = data.substr(at, random.below(64));
        data.insert(at, run);
        break;
      }
      default: {  // a run of another input spliced in
        const std::string& other = inputs[random.below(inputs.size())];
        const size_t from = random.below(other.size() + 1);
        data.replace(at, random.below(64), other.substr(from, random.below(256)));
        break;
      }
    }
  }
  return data;
}

void run_one(const std::string& data) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(data.data()), data.size());
}

}  // namespace

int main(int argc, char** argv) {
  size_t mutations = 0;
  uint64_t seed = 1;
  std::vector<std::filesystem::path> files;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--mutations" && i + 1 < argc) {
      mutations = std::strtoull(argv[++i], nullptr, 10);
    } else if (arg == "--seed" && i + 1 < argc) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else {
      collect(arg, files);
    }
  }
  std::vector<std::string> inputs;
  for (const auto& file : files) {
    inputs.push_back(read_file(file));
    run_one(inputs.back());
  }
  if (inputs.empty()) inputs.emplace_back();
  Random random(seed);
  for (size_t i = 0; i < mutations; ++i) run_one(mutate(inputs, random));
  std::printf("%zu inputs and %zu mutations ran clean\n", files.size(), mutations);
  return 0;
}

#include "mervid/testing/test_folder.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>

#include "mervid/platform/file.h"
#endif

#include "mervid/platform/file_name.h"

namespace mervid::testing {
namespace fs = std::filesystem;

namespace {

std::string random_name() {
  std::random_device seed;
  return "mervid-test-" + std::to_string(seed()) + "-" + std::to_string(seed());
}

#ifdef _WIN32
std::wstring wide(const std::string& path) { return fs::path(path).wstring(); }

void add_attribute(const std::string& path, DWORD attribute) {
  DWORD now = GetFileAttributesW(wide(path).c_str());
  if (now == INVALID_FILE_ATTRIBUTES || !SetFileAttributesW(wide(path).c_str(), now | attribute)) {
    throw std::runtime_error("cannot set the attributes of " + path);
  }
}
#endif

// Clears what would keep a file from being removed.
void make_removable(const fs::path& folder) {
  std::error_code ignored;
  for (const auto& entry : fs::recursive_directory_iterator(folder, ignored)) {
#ifdef _WIN32
    SetFileAttributesW(entry.path().wstring().c_str(), FILE_ATTRIBUTE_NORMAL);
#else
    ::chmod(entry.path().c_str(), entry.is_directory() ? 0755 : 0644);
#endif
  }
}

}  // namespace

std::string path_in(std::string_view folder, std::string_view name) {
  std::string path(folder);
  path += platform::kPathSeparator;
  path += name;
  return path;
}

void write_file(const std::string& path, std::string_view bytes) {
  std::ofstream out(fs::path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + path);
}

TestFolder::TestFolder() {
  fs::path folder = fs::temp_directory_path() / random_name();
  fs::create_directories(folder);
  path_ = folder.string();
}

TestFolder::~TestFolder() {
  std::error_code ignored;
  make_removable(path_);
  fs::remove_all(path_, ignored);
}

std::string TestFolder::file(std::string_view name) const { return path_in(path_, name); }

void TestFolder::write(std::string_view name, std::string_view bytes) const {
  write_file(file(name), bytes);
}

std::string TestFolder::read(std::string_view name) const {
  std::ifstream in(fs::path(file(name)), std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file(name));
  return std::string(std::istreambuf_iterator<char>(in), {});
}

bool TestFolder::exists(std::string_view name) const {
  std::error_code ignored;
  return fs::exists(fs::path(file(name)), ignored);
}

void TestFolder::make_folder(std::string_view name) const {
  fs::create_directories(fs::path(file(name)));
}

WorkingDirectoryGuard::WorkingDirectoryGuard() : saved_(fs::current_path().string()) {}

WorkingDirectoryGuard::~WorkingDirectoryGuard() {
  std::error_code ignored;
  fs::current_path(saved_, ignored);
}

#ifdef _WIN32

void make_read_only(const std::string& path) { add_attribute(path, FILE_ATTRIBUTE_READONLY); }

bool read_only_is_enforced(const std::string& path) {
  HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return true;
  CloseHandle(handle);
  return false;
}
void make_hidden(const std::string& path) { add_attribute(path, FILE_ATTRIBUTE_HIDDEN); }
void make_system(const std::string& path) { add_attribute(path, FILE_ATTRIBUTE_SYSTEM); }

void set_last_write(const std::string& path, std::int64_t unix_seconds, int milliseconds) {
  // FILETIME counts 100-nanosecond steps from 1601.
  std::uint64_t ticks = (static_cast<std::uint64_t>(unix_seconds) + 11644473600ULL) * 10000000ULL +
                        static_cast<std::uint64_t>(milliseconds) * 10000ULL;
  FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
  HANDLE handle = CreateFileW(wide(path).c_str(), FILE_WRITE_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  bool done = handle != INVALID_HANDLE_VALUE && SetFileTime(handle, nullptr, nullptr, &time);
  if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  if (!done) throw std::runtime_error("cannot set the time of " + path);
}

struct HeldFile::Native {
  HANDLE handle;
};

HeldFile::HeldFile(const std::string& path, Lets lets) {
  DWORD share = lets == Lets::Reading ? FILE_SHARE_READ : 0;
  HANDLE handle = CreateFileW(wide(path).c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot hold " + path);
  native_ = std::make_unique<Native>(Native{handle});
}

void HeldFile::release() {
  if (!native_) return;
  CloseHandle(native_->handle);
  native_.reset();
}

#else

void make_read_only(const std::string& path) {
  if (::chmod(path.c_str(), 0444) != 0) throw std::runtime_error("cannot protect " + path);
}

void set_last_write(const std::string& path, std::int64_t unix_seconds, int milliseconds) {
  timespec times[2];
  times[0].tv_sec = 0;
  times[0].tv_nsec = UTIME_OMIT;
  times[1].tv_sec = static_cast<time_t>(unix_seconds);
  times[1].tv_nsec = static_cast<long>(milliseconds) * 1000000L;
  if (::utimensat(AT_FDCWD, path.c_str(), times, 0) != 0) {
    throw std::runtime_error("cannot set the time of " + path);
  }
}

bool read_only_is_enforced(const std::string&) { return true; }

struct HeldFile::Native {
  platform::File file;
};

HeldFile::HeldFile(const std::string& path, Lets lets) {
  auto sharing = lets == Lets::Reading ? platform::Sharing::Read : platform::Sharing::None;
  auto opened = platform::File::open(path, platform::Access::ReadWrite, sharing,
                                     platform::Disposition::OpenExisting);
  if (!opened) throw std::runtime_error("cannot hold " + path);
  native_ = std::make_unique<Native>(Native{std::move(opened.file)});
}

void HeldFile::release() { native_.reset(); }

#endif

HeldFile::~HeldFile() { release(); }

}  // namespace mervid::testing

#include "mervid/testing/test_script.h"

#include <filesystem>
#include <stdexcept>

#include "mervid/testing/test_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace mervid::testing {
namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kLineEnd = "\r\n";
std::string quoted(const std::string& name) { return "\"" + name + "\""; }
#else
constexpr const char* kLineEnd = "\n";
std::string quoted(const std::string& name) {
  std::string text = "'";
  for (char c : name) text += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return text + "'";
}
#endif

}  // namespace

TestScript& TestScript::copy(const std::string& from, const std::string& to) {
  return command("copy /y " + quoted(from) + " " + quoted(to) + " >nul",
                 "cp -p " + quoted(from) + " " + quoted(to));
}

TestScript& TestScript::remove(const std::string& name) {
  return command("del /f /q " + quoted(name), "rm -f " + quoted(name));
}

TestScript& TestScript::create(const std::string& name, const std::string& text) {
  return command("echo " + text + ">" + quoted(name), "echo " + quoted(text) + " >" + quoted(name));
}

TestScript& TestScript::append(const std::string& name, const std::string& text) {
  return command("echo " + text + ">>" + quoted(name),
                 "echo " + quoted(text) + " >>" + quoted(name));
}

TestScript& TestScript::wait_seconds(int seconds) {
  return command("ping -n " + std::to_string(seconds + 1) + " 127.0.0.1 >nul",
                 "sleep " + std::to_string(seconds));
}

TestScript& TestScript::command(std::string windows, std::string posix) {
#ifdef _WIN32
  lines_.push_back(std::move(windows));
#else
  lines_.push_back(std::move(posix));
#endif
  return *this;
}

std::string TestScript::text() const {
#ifdef _WIN32
  std::string text = std::string("@echo off") + kLineEnd;
#else
  std::string text;
#endif
  for (const std::string& line : lines_) text += line + kLineEnd;
  return text;
}

void TestScript::write_to(const std::string& path) const { write_file(path, text()); }

void plant_decoys(const std::string& folder, const std::string& first_word) {
  const std::string decoy = path_in(folder, first_word);
#ifdef _WIN32
  fs::copy_file(fs::path(MERVID_DECOY_PROGRAM), fs::path(decoy + ".exe"),
                fs::copy_options::overwrite_existing);
  write_file(decoy + ".bat", "@echo ran>\"%~dp0decoy-ran.txt\"\r\n");
#else
  write_file(decoy, "#!/bin/sh\necho ran > \"$(dirname \"$0\")/decoy-ran.txt\"\n");
  if (::chmod(decoy.c_str(), 0755) != 0) throw std::runtime_error("cannot make " + decoy + " runnable");
#endif
}

bool decoy_ran(const std::string& folder) {
  std::error_code ignored;
  return fs::exists(fs::path(path_in(folder, "decoy-ran.txt")), ignored);
}

}  // namespace mervid::testing

/*
 * Copies the program file block by block and turns failed calls into alerts. The open, the create
 * and the write each have their own loop, so "Retry" repeats just the step that failed. Giving up
 * travels back to take_backup() as a File that is not open or as false, while "Quit" passes
 * through as a ProcessEnd exception. take_backup() alone decides whether an incomplete copy is
 * removed.
 */
#include "mervid/launcher/backup.h"

#include <string_view>
#include <vector>

#include "mervid/launcher/date_text.h"
#include "mervid/launcher/text_equality.h"
#include "mervid/platform/file.h"
#include "mervid/platform/process_end.h"

namespace mervid::launcher {
namespace {

constexpr size_t kCopyBufferSize = 65536;

console::RunTimeError copy_error(int code, const char* description, const std::string& file_name,
                                 platform::SystemError system_error, const CallSite& site) {
  console::RunTimeError error;
  error.subsystem = "BASE";
  error.code = code;
  error.description = description;
  error.file_name = file_name;
  error.system_error = system_error;
  error.can_retry = true;
  error.can_default = true;
  error.called_from = site.frames();
  return error;
}

bool begins_with(const std::string& name, std::string_view prefix) {
  // substr() clamps the length, so a name shorter than the prefix, such as "TAL" against "TALVO",
  // is compared whole without reading past its end.
  return texts_equal(std::string_view(name).substr(0, prefix.size()), prefix);
}

// Opens the program file; no file where the copy is skipped or given up.
platform::File open_program_file(Launcher& launcher, const std::string& CPROGFILE,
                                 const CallSite& site) {
  for (;;) {
    platform::OpenResult opened = platform::File::open_for_reading(CPROGFILE);
    if (opened) return std::move(opened.file);
    if (opened.error == platform::kErrorSharingViolation ||
        opened.error == platform::kErrorAccessDenied) {
      return {};
    }
    if (launcher.console.alert(copy_error(2012, "Open error", CPROGFILE, opened.error, site)) ==
        console::AlertChoice::Default) {
      return {};
    }
  }
}

platform::File create_backup(Launcher& launcher, const std::string& CBACKUPFILE,
                             const CallSite& site) {
  for (;;) {
    platform::OpenResult created = platform::File::create_unshared(CBACKUPFILE);
    if (created) return std::move(created.file);
    if (launcher.console.alert(copy_error(2012, "Create error", CBACKUPFILE, created.error,
                                          site)) == console::AlertChoice::Default) {
      return {};
    }
  }
}

// Writes `block` whole, the rest of it again on "Retry"; false once the
// user gives the write up.
bool write_block(Launcher& launcher, platform::File& backup, std::string_view block,
                 const std::string& CBACKUPFILE, const CallSite& site) {
  while (!block.empty()) {
    platform::Transfer written = backup.write(block);
    // Only the unwritten rest is tried again: if 40000 of 65536 bytes went out, "Retry" writes the
    // last 25536 and nothing lands twice.
    block.remove_prefix(written.bytes);
    if (block.empty()) return true;
    if (launcher.console.alert(copy_error(2016, "Write error", CBACKUPFILE, written.error,
                                          site)) == console::AlertChoice::Default) {
      return false;
    }
  }
  return true;
}

// Copies until a read gives nothing or fails; false where the copy is
// incomplete.
bool copy_blocks(Launcher& launcher, platform::File& program, platform::File& backup,
                 const std::string& CBACKUPFILE, const CallSite& site) {
  std::vector<char> buffer(kCopyBufferSize);
  for (;;) {
    platform::Transfer got = program.read(buffer.data(), buffer.size());
    if (got.bytes > 0 &&
        !write_block(launcher, backup, {buffer.data(), got.bytes}, CBACKUPFILE, site)) {
      return false;
    }
    if (got.error != platform::kNoError) return false;
    // Only an empty read without an error marks the end. With full reads, 100000 bytes take reads
    // of 65536, 34464 and 0; an empty program file gives an empty backup that counts as whole.
    if (got.bytes == 0) return true;
  }
}

}  // namespace

bool backup_is_due(const std::string& CAPPNAME) {
  return !begins_with(CAPPNAME, "VXNx") && !begins_with(CAPPNAME, "VXNce") &&
         !begins_with(CAPPNAME, "TALVO");
}

std::string backup_name(const std::string& CPROGFILE, const platform::LocalDateTime& today) {
  const std::string dated = "_" + date_digits(today) + ".EXE";
  std::string name;
  size_t from = 0;
  // The search runs over the original text and resumes behind each match, so the ".EXE" just
  // inserted is not found again. For 5 March 2024, "APP.EXE" gives "APP_20240305.EXE".
  for (size_t found; (found = CPROGFILE.find(".EXE", from)) != std::string::npos;
       from = found + 4) {
    name += CPROGFILE.substr(from, found - from) + dated;
  }
  return name + CPROGFILE.substr(from);
}

void take_backup(Launcher& launcher, const std::string& CPROGFILE, const std::string& CBACKUPFILE,
                 const CallSite& caller) {
  const CallSite site("take_backup", &caller);
  platform::File program = open_program_file(launcher, CPROGFILE, site);
  // Opening comes before creating, which would empty an existing backup: if the program file
  // cannot be opened, an earlier copy keeps its content.
  if (!program.is_open()) return;
  platform::File backup = create_backup(launcher, CBACKUPFILE, site);
  if (!backup.is_open()) return;  // the program file closes as it goes

  // The backup was made here, so it may go when it is not whole; the
  // program file itself is never a backup to remove.
  auto remove_incomplete = [&] {
    // Both files are closed before the removal, as Windows refuses to delete a file held open
    // without delete sharing.
    backup.close();
    program.close();
    // The names are equal when backup_name() found nothing to replace, as in "run.exe".
    if (!texts_equal(CBACKUPFILE, CPROGFILE)) platform::remove_file(CBACKUPFILE);
  };
  bool complete;
  try {
    complete = copy_blocks(launcher, program, backup, CBACKUPFILE, site);
  } catch (const platform::ProcessEnd&) {
    // "Quit" at a write alert arrives here; the rethrow lets the launcher still end after the
    // clean-up.
    remove_incomplete();
    throw;
  }
  if (!complete) remove_incomplete();
}

}  // namespace mervid::launcher

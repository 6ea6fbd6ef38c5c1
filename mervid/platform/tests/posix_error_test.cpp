#include "mervid/platform/posix_error.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "mervid/testing/test_folder.h"

namespace mervid::platform {
namespace {

TEST(PosixError, MissingNameIsFileOrPathNotFound) {
  testing::TestFolder folder;
  folder.write("plain.txt", "x");
  EXPECT_EQ(system_error_from_errno(ENOENT, folder.file("missing.txt")), kErrorFileNotFound);
  EXPECT_EQ(system_error_from_errno(ENOENT, "relative.txt"), kErrorFileNotFound);
  EXPECT_EQ(system_error_from_errno(ENOENT, folder.file("nofolder/missing.txt")),
            kErrorPathNotFound);
  EXPECT_EQ(system_error_from_errno(ENOENT, ""), kErrorPathNotFound);
  EXPECT_EQ(system_error_from_errno(ENOTDIR, folder.file("plain.txt/x")), kErrorPathNotFound);
}

TEST(PosixError, OtherNumbersAreThoseWindowsGives) {
  struct Case {
    int error_number;
    SystemError expected;
  };
  for (Case c : {Case{EACCES, 5}, Case{EPERM, 5}, Case{EISDIR, 5}, Case{ETXTBSY, 32},
                 Case{ENOSPC, 112}, Case{EDQUOT, 112}, Case{EROFS, 19}, Case{EEXIST, 80},
                 Case{ENAMETOOLONG, 206}, Case{EMFILE, 4}, Case{EINVAL, 87}, Case{EIO, 1117},
                 Case{EXDEV, 31}}) {
    EXPECT_EQ(system_error_from_errno(c.error_number, "x"), c.expected) << c.error_number;
  }
}

}  // namespace
}  // namespace mervid::platform

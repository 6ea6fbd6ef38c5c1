#include "mervid/platform/posix_error.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>

namespace mervid::platform {
namespace {

bool folder_exists(std::string_view path) {
  size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return true;  // the working directory
  std::string folder(path.substr(0, slash + 1));
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

SystemError system_error_from_errno(int error_number, std::string_view path) {
  switch (error_number) {
    case 0:
      return kNoError;
    case ENOENT:
      // Windows finds no path at all in an empty name.
      if (path.empty()) return kErrorPathNotFound;
      return folder_exists(path) ? kErrorFileNotFound : kErrorPathNotFound;
    case ENOTDIR:
      return kErrorPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR:
      return kErrorAccessDenied;
    case ETXTBSY:
      return kErrorSharingViolation;
    case ENOSPC:
    case EDQUOT:
      return kErrorDiskFull;
    case EROFS:
      return kErrorWriteProtect;
    case EEXIST:
      return kErrorFileExists;
    case ENAMETOOLONG:
      return kErrorFilenameTooLong;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EBADF:
      return kErrorInvalidHandle;
    case ENOMEM:
      return kErrorNotEnoughMemory;
    case EINVAL:
      return kErrorInvalidParameter;
    case EBUSY:
      return kErrorBusy;
    case EFBIG:
      return kErrorFileTooLarge;
    case EIO:
      return kErrorIoDevice;
    case ELOOP:
      return kErrorCantResolveFilename;
    default:
      return kErrorGenFailure;
  }
}

}  // namespace mervid::platform

// The system error number of a failed file operation, as Windows numbers it.
//
// The Win32 layer reports the numbers that the system gives; the POSIX
// stand-in translates errno into the number that Windows gives for the same
// failure, so that the launcher's messages read the same on both.
#pragma once

namespace mervid::platform {

using SystemError = unsigned long;  // 0: no error

inline constexpr SystemError kNoError = 0;
inline constexpr SystemError kErrorFileNotFound = 2;
inline constexpr SystemError kErrorPathNotFound = 3;
inline constexpr SystemError kErrorTooManyOpenFiles = 4;
inline constexpr SystemError kErrorAccessDenied = 5;
inline constexpr SystemError kErrorInvalidHandle = 6;
inline constexpr SystemError kErrorNotEnoughMemory = 8;
inline constexpr SystemError kErrorWriteProtect = 19;
inline constexpr SystemError kErrorGenFailure = 31;
inline constexpr SystemError kErrorSharingViolation = 32;
inline constexpr SystemError kErrorFileExists = 80;
inline constexpr SystemError kErrorInvalidParameter = 87;
inline constexpr SystemError kErrorDiskFull = 112;
inline constexpr SystemError kErrorInvalidName = 123;
inline constexpr SystemError kErrorBusy = 170;
inline constexpr SystemError kErrorFilenameTooLong = 206;
inline constexpr SystemError kErrorFileTooLarge = 223;
inline constexpr SystemError kErrorIoDevice = 1117;
inline constexpr SystemError kErrorCantResolveFilename = 1921;

}  // namespace mervid::platform

// File names as the launcher holds them: byte strings, one character a
// byte, with the platform's path separator.
#pragma once

namespace mervid::platform {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
#else
inline constexpr char kPathSeparator = '/';
#endif

}  // namespace mervid::platform

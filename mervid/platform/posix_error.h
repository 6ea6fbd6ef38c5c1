// The POSIX stand-in's translation of errno into Windows error numbers.
#pragma once

#include <string_view>

#include "mervid/platform/system_error.h"

namespace mervid::platform {

// The Windows number for `error_number`, raised by an operation on the file
// `path`. A name that is not there gives 2 when the folder that should hold
// it exists, and 3 when a folder of the path is missing (or is a file);
// refused access and a directory where a file was wanted give 5.
SystemError system_error_from_errno(int error_number, std::string_view path);

}  // namespace mervid::platform

// The process's standard streams, as byte streams.
//
// A windowed program may have none of them: a stream that is absent or
// closed drops what is written and reads as ended, with no effect on the
// caller.
#pragma once

#include <cstddef>
#include <string_view>

namespace mervid::platform {

void write_standard_output(std::string_view bytes);
void write_standard_error(std::string_view bytes);

// Reads up to `capacity` bytes; 0 at the end of the stream or where there
// is none.
size_t read_standard_input(char* buffer, size_t capacity);

}  // namespace mervid::platform

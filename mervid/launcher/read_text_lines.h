// READTEXT2ARRARY: a text file read into its list of lines, byte for byte.
//
// Line ends are CR LF and the form feed alone; a CR or an LF by itself stays
// inside its line. The file is read in pieces of 1,024 bytes from the start
// of each line, and the reading goes back to the byte after each line end,
// so a line is found whole only when it and its line end lie within those
// 1,024 bytes: a longer line comes back in pieces, and a file whose lines end
// in LF alone comes back in pieces of 1,024 bytes. Bytes after the last line
// end are the last line. A file that cannot be opened gives the empty list;
// a read that fails ends the list where it stands. Nothing is reported.
#pragma once

#include <string>
#include <vector>

namespace mervid::launcher {

using LineList = std::vector<std::string>;

LineList READTEXT2ARRARY(const std::string& file_name);

}  // namespace mervid::launcher

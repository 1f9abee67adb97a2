// Text for the user on standard output or standard error.
#pragma once

#include <cstdio>
#include <string_view>

namespace dblist {

// Writes UTF-8 text to stream (stdout or stderr) and flushes it. A Windows
// console is given the characters, whatever its code page; a pipe or file
// anywhere, and a terminal on POSIX, the UTF-8 bytes.
void WriteStandardText(std::FILE* stream, std::string_view text);

} // namespace dblist

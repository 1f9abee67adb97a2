// Text for the user on standard output or standard error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace dblist {

// Writes UTF-8 text to stream (stdout or stderr) and flushes it. A Windows
// console is given the characters, whatever its code page; a pipe or file
// anywhere, and a terminal on POSIX, the UTF-8 bytes.
void WriteStandardText(std::FILE* stream, std::string_view text);

// Writes UTF-8 text to stream as characters and returns true when stream is
// a Windows console, which reads bytes in a code page of its own; returns
// false, having written nothing, for anything else.
bool WriteConsoleText(std::FILE* stream, std::string_view text);

// The bytes UTF-8 text takes in a pipe or file, where WriteStandardText
// puts it: on Windows its lines end in CR LF.
std::string StandardTextBytes(std::string_view text);

} // namespace dblist

// What a program takes from the system it runs on besides files: its
// arguments, its environment, and the encoding of 8-bit text files.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace dblist {

// The program's arguments without its own name. Paths are kept in the
// encoding the file functions take: bytes as they are on POSIX, UTF-8 on
// Windows (read from the UTF-16 command line, so that every name works).
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// An environment variable's value, in the same encoding; empty when unset.
std::optional<std::string> EnvironmentVariable(const char* name);

// True when standard error goes to a terminal, where a progress line helps.
bool StandardErrorIsTerminal();

// Standard input, output or error that the program was started without get
// the null device, opened the other way round (standard output for reading
// only), so that no file the program opens takes their place, and using one
// still fails as on a closed descriptor. Without this a source opened while
// standard output is closed would become standard output. Nothing to do on
// Windows, where no file becomes a standard handle by chance.
void GuardStandardStreams();

// Text as 8-bit text files of this system hold it: unchanged on POSIX, in
// the ANSI code page on Windows (characters it lacks become '?').
std::string SystemText(const std::string& text);

} // namespace dblist

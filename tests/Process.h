// Runs a program the way a shell script would and collects what it did.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace dblist::test {

struct TProcessResult {
    int ExitCode = -1;
    std::string Out, Err;
};

// The words that start program on this machine: the program alone, or after
// the emulator that runs this build's programs.
std::vector<std::string> ProgramCommand(const std::filesystem::path& program);

// The environment with the changes applied, as NAME=value strings. A change
// is "NAME=value", or "NAME" alone to drop it.
std::vector<std::string> ChangedEnvironment(std::vector<std::string> environment,
                                            const std::vector<std::string>& variables);

// Runs program with arguments (UTF-8 on Windows) in the environment that
// variables change. Its output is collected through files in scratch.
TProcessResult RunProgram(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::filesystem::path& scratch,
                          const std::vector<std::string>& variables = {});

// POSIX: runs one of this machine's own programs, such as /bin/sh, never
// through the emulator.
TProcessResult RunHostProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments,
                              const std::filesystem::path& scratch,
                              const std::vector<std::string>& variables = {});

} // namespace dblist::test

#include "System.h"

#include <cstdlib>
#include <unistd.h>

namespace dblist {

std::vector<std::string> CommandLineArguments(int argc, char** argv) {
    return {argv + (argc > 0 ? 1 : 0), argv + argc};
}

std::optional<std::string> EnvironmentVariable(const char* name) {
    const char* Value = std::getenv(name);
    return Value == nullptr ? std::nullopt : std::optional<std::string>(Value);
}

bool StandardErrorIsTerminal() {
    return ::isatty(STDERR_FILENO) == 1;
}

std::string SystemText(const std::string& text) {
    return text;
}

} // namespace dblist

#include "System.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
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

void GuardStandardStreams() {
    const int Unused[] = {O_WRONLY, O_RDONLY, O_RDONLY}; // the other way round
    for (int Fd = STDIN_FILENO; Fd <= STDERR_FILENO; ++Fd) {
        if (::fcntl(Fd, F_GETFD) != -1 || errno != EBADF)
            continue;
        const int Null = ::open("/dev/null", Unused[Fd] | O_NOCTTY);
        if (Null >= 0 && Null != Fd) {
            ::dup2(Null, Fd);
            ::close(Null);
        }
    }
}

std::string SystemText(const std::string& text) {
    return text;
}

} // namespace dblist

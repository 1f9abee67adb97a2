// Programs started with posix_spawn, through the emulator where there is one.
#include "Process.h"

#include "TestSupport.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace dblist::test {
namespace {

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> Environment;
    for (char** Variable = environ; *Variable != nullptr; ++Variable)
        Environment.emplace_back(*Variable);
    return Environment;
}

// The strings as exec takes them: pointers to each, then a null pointer.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> List;
    for (auto& String : strings)
        List.push_back(String.data());
    List.push_back(nullptr);
    return List;
}

// Starts words[0] with standard input from /dev/null and its output and
// error into files; an error number when it cannot.
int Spawn(std::vector<std::string> words, std::vector<std::string> environment,
          const std::filesystem::path& outPath, const std::filesystem::path& errPath,
          pid_t& child) {
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&Actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    const int Failure = posix_spawn(&child, words[0].c_str(), &Actions, nullptr,
                                    Pointers(words).data(), Pointers(environment).data());
    posix_spawn_file_actions_destroy(&Actions);
    return Failure;
}

// The exit status as a shell gives it: 128 and the number of a signal that
// ended the program.
int WaitForExit(pid_t child) {
    int Status = 0;
    ::waitpid(child, &Status, 0);
    return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
}

} // namespace

namespace {

TProcessResult RunWords(std::vector<std::string> words, const std::vector<std::string>& arguments,
                        const std::filesystem::path& scratch,
                        const std::vector<std::string>& variables) {
    const auto OutPath = scratch / "process.out", ErrPath = scratch / "process.err";
    words.insert(words.end(), arguments.begin(), arguments.end());
    pid_t Child = 0;
    if (const int Failure = Spawn(words, ChangedEnvironment(CurrentEnvironment(), variables),
                                  OutPath, ErrPath, Child))
        return {-1, "", "cannot start " + words[0] + ": " + std::strerror(Failure)};
    const int ExitCode = WaitForExit(Child);
    return {ExitCode, ReadText(OutPath), ReadText(ErrPath)};
}

} // namespace

TProcessResult RunProgram(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::filesystem::path& scratch,
                          const std::vector<std::string>& variables) {
    return RunWords(ProgramCommand(program), arguments, scratch, variables);
}

TProcessResult RunHostProgram(const std::filesystem::path& program,
                              const std::vector<std::string>& arguments,
                              const std::filesystem::path& scratch,
                              const std::vector<std::string>& variables) {
    return RunWords({PathText(program)}, arguments, scratch, variables);
}

} // namespace dblist::test

#include "Process.h"

#include "TestSupport.h"

#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace dblist::test {

TProcessResult RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& scratch,
                          const std::vector<std::string>& variables) {
    std::vector<std::string> Environment;
    for (char** Variable = environ; *Variable != nullptr; ++Variable)
        Environment.emplace_back(*Variable);
    for (const std::string& Change : variables) {
        const std::string Name = Change.substr(0, Change.find('='));
        std::erase_if(Environment, [&](const std::string& Entry) {
            return Entry.compare(0, Name.size() + 1, Name + "=") == 0;
        });
        if (Change.find('=') != std::string::npos)
            Environment.push_back(Change);
    }

    std::vector<std::string> Words{program};
    Words.insert(Words.end(), arguments.begin(), arguments.end());
    auto Pointers = [](std::vector<std::string>& strings) {
        std::vector<char*> List;
        for (auto& String : strings)
            List.push_back(String.data());
        List.push_back(nullptr);
        return List;
    };
    auto Argv = Pointers(Words);
    auto Envp = Pointers(Environment);

    const auto OutPath = scratch / "process.out", ErrPath = scratch / "process.err";
    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t Child = 0;
    const int Spawned =
        posix_spawn(&Child, program.c_str(), &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);

    TProcessResult Result;
    if (Spawned != 0) {
        Result.Err = "cannot start " + program + ": " + std::strerror(Spawned);
        return Result;
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
    Result.Out = ReadText(OutPath);
    Result.Err = ReadText(ErrPath);
    return Result;
}

} // namespace dblist::test

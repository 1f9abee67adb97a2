#include "Process.h"

#include "TestSupport.h"

#include <algorithm>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
extern char** environ;
#endif

namespace dblist::test {
namespace {

// The environment with the changes applied, as NAME=value strings.
std::vector<std::string> ChangedEnvironment(std::vector<std::string> environment,
                                            const std::vector<std::string>& variables) {
    for (const std::string& Change : variables) {
        const std::string Name = Change.substr(0, Change.find('='));
        std::erase_if(environment, [&](const std::string& Entry) {
            return Entry.compare(0, Name.size() + 1, Name + "=") == 0;
        });
        if (Change.find('=') != std::string::npos)
            environment.push_back(Change);
    }
    return environment;
}

#ifdef _WIN32

std::wstring Wide(const std::string& text) {
    return PathFrom(text).wstring();
}

// One argument quoted the way CommandLineToArgvW reads it back.
std::wstring Quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\"") == std::wstring::npos)
        return argument;
    std::wstring Text = L"\"";
    std::size_t Backslashes = 0;
    for (const wchar_t Char : argument) {
        if (Char == L'\\') {
            ++Backslashes;
            continue;
        }
        Text.append(Char == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Text += Char;
    }
    Text.append(Backslashes * 2, L'\\');
    return Text + L"\"";
}

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

#endif

} // namespace

std::vector<std::string> ProgramCommand(const std::filesystem::path& program) {
    if (ProgramEmulator[0] == '\0')
        return {PathText(program)};
    return {ProgramEmulator, PathText(program)};
}

TProcessResult RunProgram(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::filesystem::path& scratch,
                          const std::vector<std::string>& variables) {
    const auto OutPath = scratch / "process.out", ErrPath = scratch / "process.err";
    TProcessResult Result;
#ifdef _WIN32
    std::vector<std::string> Current;
    wchar_t* Block = ::GetEnvironmentStringsW();
    for (const wchar_t* Entry = Block; *Entry != L'\0'; Entry += std::wcslen(Entry) + 1)
        Current.push_back(PathText(std::filesystem::path(Entry)));
    ::FreeEnvironmentStringsW(Block);
    std::wstring Environment;
    for (const std::string& Entry : ChangedEnvironment(Current, variables))
        Environment += Wide(Entry) + L'\0';
    Environment += L'\0';

    std::wstring CommandLine = Quoted(program.wstring());
    for (const std::string& Argument : arguments)
        CommandLine += L" " + Quoted(Wide(Argument));

    const HANDLE In = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE Out = InheritableFile(OutPath, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE Err = InheritableFile(ErrPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = In;
    Startup.hStdOutput = Out;
    Startup.hStdError = Err;
    PROCESS_INFORMATION Process{};
    const BOOL Started = ::CreateProcessW(program.c_str(), CommandLine.data(), nullptr, nullptr,
                                          TRUE, CREATE_UNICODE_ENVIRONMENT, Environment.data(),
                                          nullptr, &Startup, &Process);
    ::CloseHandle(In);
    ::CloseHandle(Out);
    ::CloseHandle(Err);
    if (!Started) {
        Result.Err =
            "cannot start " + PathText(program) + ": error " + std::to_string(::GetLastError());
        return Result;
    }
    ::WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD Code = 0;
    ::GetExitCodeProcess(Process.hProcess, &Code);
    ::CloseHandle(Process.hProcess);
    ::CloseHandle(Process.hThread);
    Result.ExitCode = static_cast<int>(Code);
#else
    std::vector<std::string> Current;
    for (char** Variable = environ; *Variable != nullptr; ++Variable)
        Current.emplace_back(*Variable);
    std::vector<std::string> Environment = ChangedEnvironment(Current, variables);
    std::vector<std::string> Words = ProgramCommand(program);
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

    posix_spawn_file_actions_t Actions;
    posix_spawn_file_actions_init(&Actions);
    posix_spawn_file_actions_addopen(&Actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&Actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    posix_spawn_file_actions_addopen(&Actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    pid_t Child = 0;
    const int Spawned =
        posix_spawn(&Child, Words[0].c_str(), &Actions, nullptr, Argv.data(), Envp.data());
    posix_spawn_file_actions_destroy(&Actions);
    if (Spawned != 0) {
        Result.Err = "cannot start " + Words[0] + ": " + std::strerror(Spawned);
        return Result;
    }
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    Result.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
#endif
    Result.Out = ReadText(OutPath);
    Result.Err = ReadText(ErrPath);
    return Result;
}

} // namespace dblist::test

// Programs started with CreateProcessW, their arguments quoted as
// CommandLineToArgvW reads them back.
#include "Process.h"

#include "TestSupport.h"

#include <cwchar>
#include <windows.h>

namespace dblist::test {
namespace {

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

std::wstring CommandLine(const std::filesystem::path& program,
                         const std::vector<std::string>& arguments) {
    std::wstring Line = Quoted(program.wstring());
    for (const std::string& Argument : arguments)
        Line += L" " + Quoted(Wide(Argument));
    return Line;
}

std::vector<std::string> CurrentEnvironment() {
    std::vector<std::string> Environment;
    wchar_t* Block = ::GetEnvironmentStringsW();
    for (const wchar_t* Entry = Block; *Entry != L'\0'; Entry += std::wcslen(Entry) + 1)
        Environment.push_back(PathText(std::filesystem::path(Entry)));
    ::FreeEnvironmentStringsW(Block);
    return Environment;
}

// The block CreateProcessW takes: each NAME=value ended by a null, and a
// null after the last.
std::wstring EnvironmentBlock(const std::vector<std::string>& environment) {
    std::wstring Block;
    for (const std::string& Entry : environment)
        Block += Wide(Entry) + L'\0';
    return Block + L'\0';
}

HANDLE InheritableFile(const std::filesystem::path& path, DWORD access, DWORD disposition) {
    SECURITY_ATTRIBUTES Inherit{sizeof Inherit, nullptr, TRUE};
    return ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &Inherit,
                         disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts program with standard input from NUL and its output and error into
// files; false, with the system's error code, when it cannot.
bool Start(const std::filesystem::path& program, std::wstring commandLine, std::wstring environment,
           const std::filesystem::path& outPath, const std::filesystem::path& errPath,
           PROCESS_INFORMATION& process) {
    const HANDLE In = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
    const HANDLE Out = InheritableFile(outPath, GENERIC_WRITE, CREATE_ALWAYS);
    const HANDLE Err = InheritableFile(errPath, GENERIC_WRITE, CREATE_ALWAYS);
    STARTUPINFOW Startup{};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = In;
    Startup.hStdOutput = Out;
    Startup.hStdError = Err;
    const BOOL Started = ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr,
                                          TRUE, CREATE_UNICODE_ENVIRONMENT, environment.data(),
                                          nullptr, &Startup, &process);
    const DWORD Failure = ::GetLastError();
    ::CloseHandle(In);
    ::CloseHandle(Out);
    ::CloseHandle(Err);
    ::SetLastError(Failure);
    return Started;
}

int WaitForExit(PROCESS_INFORMATION& process) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    DWORD Code = 0;
    ::GetExitCodeProcess(process.hProcess, &Code);
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    return static_cast<int>(Code);
}

} // namespace

TProcessResult RunProgram(const std::filesystem::path& program,
                          const std::vector<std::string>& arguments,
                          const std::filesystem::path& scratch,
                          const std::vector<std::string>& variables) {
    const auto OutPath = scratch / "process.out", ErrPath = scratch / "process.err";
    PROCESS_INFORMATION Process{};
    if (!Start(program, CommandLine(program, arguments),
               EnvironmentBlock(ChangedEnvironment(CurrentEnvironment(), variables)), OutPath,
               ErrPath, Process))
        return {-1, "",
                "cannot start " + PathText(program) + ": error " +
                    std::to_string(::GetLastError())};
    const int ExitCode = WaitForExit(Process);
    return {ExitCode, ReadText(OutPath), ReadText(ErrPath)};
}

} // namespace dblist::test

// dblist-cli's text under a Chinese locale, whose consoles read code page
// 936: on a console of its own, read back from the screen, and in files,
// which take UTF-8.
#include "Process.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

namespace dblist::test {
namespace {

class Win32ConsoleTest : public TScratchTest {
  protected:
    // Runs dblist-cli with arguments on a console made for it, standard
    // output and error both; its exit status and the screen's text.
    std::pair<DWORD, std::wstring> RunOnConsole(const std::vector<std::string>& arguments);
};

// A command-line word as CommandLineToArgvW reads it back: quoted, with no
// quote or trailing backslash inside.
std::wstring Quoted(const std::string& word) {
    return L"\"" + PathFrom(word).wstring() + L"\"";
}

std::pair<DWORD, std::wstring>
Win32ConsoleTest::RunOnConsole(const std::vector<std::string>& arguments) {
    ::FreeConsole();
    if (!::AllocConsole())
        return {~DWORD{0}, L"no console: error " + std::to_wstring(::GetLastError())};
    SECURITY_ATTRIBUTES Inherited{sizeof Inherited, nullptr, TRUE};
    const HANDLE Screen =
        ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                      &Inherited, OPEN_EXISTING, 0, nullptr);
    std::wstring Command = Quoted(PathText(ProgramBeside("dblist-cli")));
    for (const std::string& Word : arguments)
        Command += L" " + Quoted(Word);
    STARTUPINFOW Start{};
    Start.cb = sizeof Start;
    Start.dwFlags = STARTF_USESTDHANDLES;
    Start.hStdOutput = Start.hStdError = Screen;
    PROCESS_INFORMATION Child{};
    DWORD Status = ~DWORD{0};
    std::wstring Text;
    if (::CreateProcessW(nullptr, Command.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                         &Start, &Child)) {
        ::WaitForSingleObject(Child.hProcess, INFINITE);
        ::GetExitCodeProcess(Child.hProcess, &Status);
        ::CloseHandle(Child.hThread);
        ::CloseHandle(Child.hProcess);
        CONSOLE_SCREEN_BUFFER_INFO Info{};
        ::GetConsoleScreenBufferInfo(Screen, &Info);
        // The rows written, each without its trailing blanks.
        for (SHORT Row = 0; Row <= Info.dwCursorPosition.Y; ++Row) {
            std::wstring Line(static_cast<std::size_t>(Info.dwSize.X), L' ');
            DWORD Read = 0;
            ::ReadConsoleOutputCharacterW(Screen, Line.data(), static_cast<DWORD>(Line.size()),
                                          COORD{0, Row}, &Read);
            Line.resize(std::min<std::size_t>(Read, Line.find_last_not_of(L' ') + 1));
            Text += Line + L"\n";
        }
    }
    ::CloseHandle(Screen);
    ::FreeConsole();
    return {Status, Text};
}

TEST_F(Win32ConsoleTest, FileNamesReadOnAConsoleAsTheyAre) {
    ASSERT_EQ(::GetOEMCP(), 936u) << "the suite runs under LC_ALL=zh_CN.UTF-8";
    WriteBytes(Path("测试文件名.bin"), {1, 2, 3});
    const struct {
        std::vector<std::string> Arguments;
        DWORD Status;
        std::string Line;
    } Cases[] = {
        {{"--info", File("测试文件名.bin")}, 0, "name: 测试文件名.bin"},
        {{File("缺失.bin")}, 1, "dblist-cli: " + File("缺失.bin") + ": File not found."},
    };
    for (const auto& Case : Cases) {
        const auto [Status, Screen] = RunOnConsole(Case.Arguments);
        EXPECT_EQ(Status, Case.Status) << Case.Line;
        const std::wstring Line = PathFrom(Case.Line).wstring();
        // A long path wraps to the next row.
        std::wstring Joined;
        for (const wchar_t Character : Screen)
            if (Character != L'\n')
                Joined += Character;
        EXPECT_NE(Joined.find(Line), std::wstring::npos)
            << "wanted " << Case.Line << " on the console, which shows:\n"
            << testing::PrintToString(Screen);
    }
}

TEST_F(Win32ConsoleTest, FilesTakeUtf8) {
    WriteBytes(Path("测试文件名.bin"), {1, 2, 3});
    TProcessResult Result =
        RunProgram(ProgramBeside("dblist-cli"), {"--info", File("测试文件名.bin")}, Folder);
    EXPECT_EQ(Result.ExitCode, 0);
    EXPECT_EQ(Result.Out.substr(0, Result.Out.find('\n') + 1), "name: 测试文件名.bin\r\n");
    Result = RunProgram(ProgramBeside("dblist-cli"), {File("缺失.bin")}, Folder);
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Err, "dblist-cli: " + File("缺失.bin") + ": File not found.\r\n");
}

} // namespace
} // namespace dblist::test

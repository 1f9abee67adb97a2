// What dblist-cli says when a file step fails: the table's text, the
// system's own reason where the table has only a number, and paths that
// cannot steer the terminal.
#include "Process.h"
#include "TestSupport.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace dblist::test {
namespace {

using CliMessagesTest = TScratchTest;

std::filesystem::path Cli() {
    return ProgramBeside("dblist-cli");
}

#ifndef _WIN32

// Runs script with sh, dblist-cli as $0 and the scratch folder as the
// working folder.
TProcessResult RunShell(const std::string& script, const std::filesystem::path& folder) {
    return RunProgram("/bin/sh", {"-c", "cd \"$1\" && " + script, Cli().string(), folder.string()},
                      folder, {"LC_ALL=C", "SOURCE_DATE_EPOCH"});
}

TEST_F(CliMessagesTest, NumberedFailuresCarryTheSystemsReason) {
    if (ProgramEmulator[0] != '\0')
        GTEST_SKIP() << "dblist-cli runs here through a host shell, which cannot start a program "
                        "built for another processor; the host build runs these cases";
    std::filesystem::create_symlink("loop", Path("loop"));
    WriteBytes(Path("a.bin"), RandomBytes(8000, 1));
    WriteBytes(Path("big.bin"), RandomBytes(1'000'000, 2));
    const struct {
        const char* Script;
        std::string Err;
    } Cases[] = {
        {"exec \"$0\" loop",
         "dblist-cli: loop: I/O error 1921 (Too many levels of symbolic links).\n"},
        {"exec \"$0\" /proc/self/mem out.asm",
         "dblist-cli: /proc/self/mem: I/O error 1117 (Input/output error).\n"},
        // Past what the shell's ulimit -f allows, whether the signal the
        // system sends then is ignored, as make does, or not.
        {"ulimit -f 8; trap '' XFSZ; exec \"$0\" a.bin out.asm",
         "dblist-cli: out.asm: I/O error 223 (File too large).\n"},
        {"ulimit -f 8; exec \"$0\" a.bin out.asm",
         "dblist-cli: out.asm: I/O error 223 (File too large).\n"},
        {"ulimit -f 8; exec \"$0\" a.bin >out.asm",
         "dblist-cli: standard output: I/O error 223 (File too large).\n"},
        {"trap '' PIPE; { \"$0\" big.bin; echo $? >status; } | true; exit $(cat status)",
         "dblist-cli: standard output: I/O error 109 (Broken pipe).\n"},
        // Answers that are lost fail as a listing does.
        {"exec \"$0\" --info a.bin >&-",
         "dblist-cli: standard output: I/O error 6 (Bad file descriptor).\n"},
        {"exec \"$0\" --help >&-",
         "dblist-cli: standard output: I/O error 6 (Bad file descriptor).\n"},
        {"exec \"$0\" --version >&-",
         "dblist-cli: standard output: I/O error 6 (Bad file descriptor).\n"},
        {"exec \"$0\" --info a.bin >/dev/full", "dblist-cli: standard output: Disk full.\n"},
        // The pipe's reader is gone before dblist-cli writes its few bytes.
        {"mkfifo gone; trap '' PIPE; "
         "{ read _ <gone; \"$0\" --info a.bin; echo $? >status; } | { exec <&-; echo >gone; }; "
         "exit $(cat status)",
         "dblist-cli: standard output: I/O error 109 (Broken pipe).\n"},
        // Codes with a text of their own keep it alone.
        {"exec \"$0\" none.bin", "dblist-cli: none.bin: File not found.\n"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result = RunShell(Case.Script, Folder);
        EXPECT_EQ(Result.ExitCode, 1) << Case.Script;
        EXPECT_EQ(Result.Err, Case.Err) << Case.Script;
    }
}

TEST_F(CliMessagesTest, ClosedStandardOutputIsReportedAsSuch) {
    if (ProgramEmulator[0] != '\0')
        GTEST_SKIP() << "dblist-cli runs here through a host shell, which cannot start a program "
                        "built for another processor; the host build runs these cases";
    WriteBytes(Path("a.bin"), {1, 2});
    TProcessResult Result = RunShell("exec \"$0\" a.bin >&-", Folder);
    EXPECT_EQ(Result.ExitCode, 1);
    EXPECT_EQ(Result.Err, "dblist-cli: standard output: I/O error 6 (Bad file descriptor).\n");
    EXPECT_EQ(ReadBytes(Path("a.bin")), (TBytes{1, 2})) << "the source is untouched";

    // A listing of its own needs no standard output, and never takes its place.
    Result = RunShell("exec \"$0\" a.bin out.asm >&-", Folder);
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")).substr(ReadText(Path("out.asm")).find("\r\n")),
                     "\r\n\r\nDB 001h,002h");
}

TEST_F(CliMessagesTest, ControlCharactersInPathsAreEscaped) {
    const struct {
        std::string Name, Shown;
    } Cases[] = {
        {"\x1b[2J\x1b]0;owned\a.bin", "\\x1b[2J\\x1b]0;owned\\x07.bin"},
        {"a\nb\rc\td\x7f", "a\\nb\\rc\\td\\x7f"},
    };
    for (const auto& Case : Cases) {
        const TProcessResult Result =
            RunProgram(Cli(), {File(Case.Name)}, Folder, {"LC_ALL=C", "SOURCE_DATE_EPOCH"});
        EXPECT_EQ(Result.ExitCode, 1);
        EXPECT_EQ(Result.Err, "dblist-cli: " + File(Case.Shown) + ": File not found.\n");
    }
}

TEST_F(CliMessagesTest, InfoNamesCannotForgeLines) {
    const std::string Name = "x\nsize: 1\nestimate: 999\r\x1b[1A.bin";
    WriteBytes(Path(Name), CountingBytes(25));
    const TProcessResult Result = RunProgram(Cli(), {"--info", File(Name)}, Folder,
                                             {"LC_ALL=C", "SOURCE_DATE_EPOCH=1781512181"});
    EXPECT_EQ(Result.ExitCode, 0) << Result.Err;
    const std::string Shown = "x?size: 1?estimate: 999??[1A.bin";
    const std::size_t Listing =
        (";;Source File: " + Shown + " Generate Date: 06/15/26 08:29:41\r\n").size() +
        ReferenceDbLines(CountingBytes(25)).size();
    EXPECT_EQ(Result.Out, "name: " + Shown + "\nsize: 25\nestimate: 108\nlisting: " +
                              std::to_string(Listing) + "\n");
}

#else

TEST_F(CliMessagesTest, NumberedFailuresCarryTheSystemsReason) {
    WriteBytes(Path("a.bin"), {1, 2, 3});
    const HANDLE Held = ::CreateFileW(Path("a.bin").c_str(), GENERIC_READ, 0, nullptr,
                                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Held, INVALID_HANDLE_VALUE);
    const TProcessResult Result = RunProgram(Cli(), {File("a.bin")}, Folder);
    ::CloseHandle(Held);
    EXPECT_EQ(Result.ExitCode, 1);
    // The system's words (Wine's or Windows') in parentheses, without the
    // full stop and line break of their own.
    const std::string Start = "dblist-cli: " + File("a.bin") + ": I/O error 32 (";
    EXPECT_EQ(Result.Err.rfind(Start, 0), 0u) << Result.Err;
    EXPECT_GT(Result.Err.size(), Start.size() + 5) << Result.Err;
    EXPECT_EQ(Result.Err.substr(Result.Err.size() - 4), ").\r\n") << Result.Err;
    EXPECT_EQ(Result.Err.find(".)"), std::string::npos) << Result.Err;
}

#endif

} // namespace
} // namespace dblist::test

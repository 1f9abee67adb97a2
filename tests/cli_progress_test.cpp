// dblist-cli's progress line: what it says, when it shows, and that it is
// seen on a terminal only.
#include "Process.h"
#include "TerminalProgress.h"
#include "TestSupport.h"

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;
#endif

namespace dblist::test {
namespace {

TEST(ProgressLine, BytesShareAndRate) {
    const struct {
        std::int64_t Done, Total;
        double Seconds;
        const char* Line;
    } Cases[] = {
        {0, 0, 0, "0 B / 0 B (100%), 0 B/s"},
        {512, 2048, 1, "512 B / 2.0 KiB (25%), 512 B/s"},
        {13'107'200, 1LL << 30, 0.5, "12.5 MiB / 1.0 GiB (1%), 25.0 MiB/s"},
        {3LL << 40, 4LL << 40, 2, "3.0 TiB / 4.0 TiB (75%), 1.5 TiB/s"},
        // Standard input: bytes done without a total.
        {13'107'200, -1, 0.5, "12.5 MiB, 25.0 MiB/s"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ProgressLine(Case.Done, Case.Total, Case.Seconds), Case.Line);
}

TEST(TerminalProgress, ShowsAfterASecondRedrawsSparinglyAndClears) {
    using namespace std::chrono_literals;
    std::string Out;
    const auto Write = [&Out](const std::string& text) { Out += text; };
    const auto Start = TTerminalProgress::TClock::now();
    {
        TTerminalProgress Progress(Write, Start);
        Progress.Update(100, 1000, Start + 999ms);
        EXPECT_EQ(Out, "") << "nothing for a short conversion";
        Progress.Update(200, 1000, Start + 1000ms);
        EXPECT_EQ(Out, "\r\033[Kdblist-cli: 200 B / 1000 B (20%), 200 B/s");
        Out.clear();
        Progress.Update(300, 1000, Start + 1100ms);
        EXPECT_EQ(Out, "") << "not redrawn within a fifth of a second";
        Progress.Update(400, 1000, Start + 1200ms);
        EXPECT_EQ(Out, "\r\033[Kdblist-cli: 400 B / 1000 B (40%), 333 B/s");
        Out.clear();
    }
    EXPECT_EQ(Out, "\r\033[K") << "cleared at the end";

    Out.clear();
    { TTerminalProgress Progress(Write, Start); }
    EXPECT_EQ(Out, "") << "nothing to clear when nothing was shown";
}

#ifndef _WIN32

// dblist-cli converting 8 MiB to a pipe that is read at a slow, fixed pace,
// so that the conversion lasts over a second on any machine.
class CliProgressTest : public TScratchTest {
  protected:
    struct TRun {
        int ExitCode = -1;
        std::string Err;
        std::size_t ListingBytes = 0;
    };

    TRun RunSlowly(bool errorsToTerminal) {
        WriteBytes(Path("a.bin"), RandomBytes(8 << 20, 8));
        int Listing[2];
        EXPECT_EQ(::pipe(Listing), 0);
        int Errors = -1, Follower = -1;
        if (errorsToTerminal) {
            EXPECT_EQ(::openpty(&Errors, &Follower, nullptr, nullptr, nullptr), 0);
        } else {
            Follower = ::open(File("errors.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        }
        posix_spawn_file_actions_t Actions;
        posix_spawn_file_actions_init(&Actions);
        posix_spawn_file_actions_adddup2(&Actions, Listing[1], 1);
        posix_spawn_file_actions_adddup2(&Actions, Follower, 2);
        std::vector<std::string> Words = ProgramCommand(ProgramBeside("dblist-cli"));
        Words.push_back(File("a.bin"));
        std::vector<char*> Argv;
        for (std::string& Word : Words)
            Argv.push_back(Word.data());
        Argv.push_back(nullptr);
        pid_t Child = 0;
        EXPECT_EQ(posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&Actions);
        ::close(Listing[1]);
        ::close(Follower);

        // The listing is read 64 KiB (a pipe's fill) every 2 ms; what reaches
        // the terminal meanwhile is collected as it comes.
        TRun Run;
        std::vector<char> Buffer(1 << 16);
        if (Errors >= 0)
            ::fcntl(Errors, F_SETFL, O_NONBLOCK);
        for (ssize_t Got; (Got = ::read(Listing[0], Buffer.data(), Buffer.size())) > 0;) {
            Run.ListingBytes += static_cast<std::size_t>(Got);
            for (ssize_t Said;
                 Errors >= 0 && (Said = ::read(Errors, Buffer.data(), Buffer.size())) > 0;)
                Run.Err.append(Buffer.data(), static_cast<std::size_t>(Said));
            ::usleep(2'000);
        }
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        Run.ExitCode = WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
        for (ssize_t Got; Errors >= 0 && (Got = ::read(Errors, Buffer.data(), Buffer.size())) > 0;)
            Run.Err.append(Buffer.data(), static_cast<std::size_t>(Got));
        ::close(Listing[0]);
        if (Errors >= 0)
            ::close(Errors);
        else
            Run.Err = ReadText(Path("errors.txt"));
        return Run;
    }
};

TEST_F(CliProgressTest, ShownOnATerminalAndClearedAtTheEnd) {
    const TRun Run = RunSlowly(true);
    EXPECT_EQ(Run.ExitCode, 0) << Run.Err;
    EXPECT_GT(Run.ListingBytes, 45'000'000u);
    EXPECT_NE(Run.Err.find("\r\033[Kdblist-cli: "), std::string::npos) << Run.Err;
    EXPECT_NE(Run.Err.find(" / 8.0 MiB ("), std::string::npos) << Run.Err;
    ASSERT_NE(Run.Err.rfind('\r'), std::string::npos);
    EXPECT_EQ(Run.Err.substr(Run.Err.rfind('\r')), "\r\033[K") << "cleared at the end";
}

TEST_F(CliProgressTest, NothingWhenStandardErrorIsNoTerminal) {
    const TRun Run = RunSlowly(false);
    EXPECT_EQ(Run.ExitCode, 0);
    EXPECT_GT(Run.ListingBytes, 45'000'000u);
    EXPECT_EQ(Run.Err, "");
}

#endif

} // namespace
} // namespace dblist::test

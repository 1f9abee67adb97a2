// One listing, one writer: a conversion into a listing that another one is
// writing fails with the sharing violation and leaves it as it was, whether
// the other writer is another process or the same one.
#include "CliProcess.h"
#include "ListingTestSupport.h"
#include "Process.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace dblist::test {
namespace {

using ListingLockTest = WriteListingTest;

const std::string LockedText = "I/O error 32 (The file is being written by another process).";

// A conversion in a process of its own that stops after its first block,
// with the listing open and partly written, until it is let go on.
class THeldConversion {
  public:
    THeldConversion(const std::string& source, const std::string& listing) {
        if (::pipe(ToParent) != 0 || ::pipe(ToChild) != 0)
            return;
        Child = ::fork();
        if (Child != 0)
            return;
        TListingEnvironment Environment = FixedClock();
        bool Held = false;
        Environment.Progress = [&](std::int64_t, std::int64_t) {
            if (!std::exchange(Held, true)) {
                char Signal = 'h';
                if (::write(ToParent[1], &Signal, 1) != 1 || ::read(ToChild[0], &Signal, 1) != 1)
                    ::_exit(3);
            }
            return true;
        };
        try {
            WriteListing(source, listing, Environment);
        } catch (...) {
            ::_exit(2);
        }
        ::_exit(0);
    }

    // Waits until the conversion is held; false if it ended first.
    bool WaitUntilHeld() {
        char Signal = 0;
        return Child > 0 && ::read(ToParent[0], &Signal, 1) == 1;
    }

    // Lets the conversion go on and returns its exit code.
    int Finish() {
        char Signal = 'g';
        if (::write(ToChild[1], &Signal, 1) != 1)
            return -1;
        int Status = 0;
        ::waitpid(Child, &Status, 0);
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }

    ~THeldConversion() {
        for (const int Fd : {ToParent[0], ToParent[1], ToChild[0], ToChild[1]})
            if (Fd >= 0)
                ::close(Fd);
        if (Child > 0)
            ::waitpid(Child, nullptr, 0);
    }

  private:
    int ToParent[2] = {-1, -1}, ToChild[2] = {-1, -1};
    pid_t Child = -1;
};

TEST_F(ListingLockTest, SecondConversionIntoAListingBeingWrittenFails) {
    const TBytes Source = RandomBytes(600'000, 8);
    WriteBytes(Path("a.bin"), Source);
    WriteBytes(Path("b.bin"), {1, 2, 3});
    THeldConversion First(File("a.bin"), File("same.asm"));
    ASSERT_TRUE(First.WaitUntilHeld());
    const std::string PartWritten = ReadText(Path("same.asm"));
    ASSERT_GT(PartWritten.size(), Header("a.bin").size());

    // Another process: dblist-cli as make -j would start it.
    const TProcessResult Second = RunProgram(
        ProgramBeside("dblist-cli"), {File("b.bin"), File("same.asm")}, Folder, {"LC_ALL=C"});
    EXPECT_EQ(Second.ExitCode, 1);
    EXPECT_EQ(Second.Err, "dblist-cli: " + File("same.asm") + ": " + LockedText + "\n");
    EXPECT_SAME_TEXT(ReadText(Path("same.asm")), PartWritten) << "the listing changed";

    // This process, as the window converts.
    const EInOutError Error =
        RaisedBy([&] { WriteListing(File("b.bin"), File("same.asm"), FixedClock()); });
    EXPECT_EQ(Error.ErrorCode(), 32);
    EXPECT_EQ(Error.what(), std::string("I/O error 32"));
    EXPECT_SAME_TEXT(ReadText(Path("same.asm")), PartWritten) << "the listing changed";

    EXPECT_EQ(First.Finish(), 0);
    EXPECT_SAME_TEXT(ReadText(Path("same.asm")), Header("a.bin") + ReferenceDbLines(Source));
    // Done, the first lets go of the listing.
    WriteListing(File("b.bin"), File("same.asm"), FixedClock());
    EXPECT_SAME_TEXT(ReadText(Path("same.asm")), Header("b.bin") + "\r\nDB 001h,002h,003h");
}

TEST_F(ListingLockTest, SecondDblistCliIsRefusedWhileTheFirstReplacesTheListing) {
    const std::string Old = "the listing of yesterday";
    const TBytes Source = RandomBytes(300'000, 9);
    const std::string Bytes(Source.begin(), Source.end());
    WriteBytes(Path("b.bin"), {1, 2, 3});
    std::filesystem::create_symlink("same.asm", Path("alias.asm"));
    const std::string Part = ListingReplacementPath(File("same.asm"));
    const auto Cli = ProgramBeside("dblist-cli");
    const std::vector<std::string> Epoch{std::string("SOURCE_DATE_EPOCH=") + ListingEpoch};
    const auto EpochHeader = [](const std::string& name) {
        return ";;Source File: " + name + " Generate Date: " + ListingEpochText + "\r\n";
    };

    for (const bool FirstFinishes : {true, false}) {
        WriteBytes(Path("same.asm"), TBytes(Old.begin(), Old.end()));
        TCliProcess First(Cli, {"-", File("same.asm")}, Folder);
        // The first has written its first part; its input stays open.
        ASSERT_TRUE(First.Feed(Bytes));
        ASSERT_TRUE(WaitFor([&] {
            return ReadText(PathFrom(Part)).size() > Old.size() ||
                   ReadText(Path("same.asm")) != Old;
        }));
        EXPECT_SAME_TEXT(ReadText(Path("same.asm")), Old) << "the listing's name holds a part";

        for (const char* Name : {"same.asm", "alias.asm"}) {
            const TProcessResult Second =
                RunProgram(Cli, {File("b.bin"), File(Name)}, Folder, {"LC_ALL=C"});
            EXPECT_EQ(Second.ExitCode, 1) << Name;
            EXPECT_EQ(Second.Err, "dblist-cli: " + File(Name) + ": " + LockedText + "\n");
            EXPECT_SAME_TEXT(ReadText(Path("same.asm")), Old) << Name;
        }

        if (FirstFinishes) {
            First.EndInput();
            EXPECT_EQ(First.Wait(), 0) << First.Err();
            EXPECT_SAME_TEXT(ReadText(Path("same.asm")),
                             EpochHeader("stdin") + ReferenceDbLines(Source));
        } else {
            First.Signal(SIGTERM);
            EXPECT_EQ(First.Wait(), 143);
            EXPECT_SAME_TEXT(ReadText(Path("same.asm")), Old);
        }
        EXPECT_FALSE(std::filesystem::exists(Part));
        // The first done, the second may write the listing.
        const TProcessResult Again =
            RunProgram(Cli, {File("b.bin"), File("alias.asm")}, Folder, Epoch);
        EXPECT_EQ(Again.ExitCode, 0) << Again.Err;
        EXPECT_SAME_TEXT(ReadText(Path("same.asm")),
                         EpochHeader("b.bin") + "\r\nDB 001h,002h,003h");
    }
}

TEST_F(ListingLockTest, ListingOpenInThisProcessIsLockedUntilClosed) {
    WriteBytes(Path("a.bin"), {7});
    WriteBytes(Path("out.asm"), {'k', 'e', 'e', 'p'});
    auto Held = HostFileSystem().OpenListing(File("out.asm"));
    const EInOutError Error =
        RaisedBy([&] { WriteListing(File("a.bin"), File("out.asm"), FixedClock()); });
    EXPECT_EQ(Error.ErrorCode(), 32);
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), "keep");
    // Closing another descriptor of the same file keeps the lock.
    HostFileSystem().OpenSource(File("out.asm"))->Close();
    EXPECT_EQ(
        RaisedBy([&] { WriteListing(File("a.bin"), File("out.asm"), FixedClock()); }).ErrorCode(),
        32);
    Held->Close();
    WriteListing(File("a.bin"), File("out.asm"), FixedClock());
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Header("a.bin") + "\r\nDB 007h");
}

TEST_F(ListingLockTest, DevicesTakeAnyNumberOfConversions) {
    WriteBytes(Path("a.bin"), {7});
    auto Held = HostFileSystem().OpenListing("/dev/null");
    EXPECT_EQ(WriteListing(File("a.bin"), "/dev/null", FixedClock()), TListingOutcome::Written);
}

} // namespace
} // namespace dblist::test

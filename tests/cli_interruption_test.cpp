// dblist-cli writing a listing file and stopped before it is done: by SIGINT,
// SIGTERM or SIGHUP wherever it waits, by SIGKILL at any moment, through
// links, and in folders where it may not make or remove files. The listing's
// name holds the previous file or the complete new listing, never a part,
// and the exit status says which.
#include "CliProcess.h"
#include "FileSystem.h"
#include "Process.h"
#include "TestSupport.h"

#include <algorithm>
#include <csignal>
#include <random>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dblist::test {
namespace {

const std::string OldListing = "the listing of yesterday\r\n";

// The listing of bytes read from standard input, with the header's date
// fixed by SOURCE_DATE_EPOCH.
std::string StdinListing(const TBytes& bytes, const std::string& name = "stdin") {
    return ";;Source File: " + name + " Generate Date: " + ListingEpochText + "\r\n" +
           ReferenceDbLines(bytes);
}

std::string Text(const TBytes& bytes) {
    return {bytes.begin(), bytes.end()};
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    WriteBytes(path, TBytes(text.begin(), text.end()));
}

std::uintmax_t SizeOf(const std::string& path) {
    std::error_code Missing;
    const std::uintmax_t Size = std::filesystem::file_size(PathFrom(path), Missing);
    return Missing ? 0 : Size;
}

class CliInterruptionTest : public TScratchTest {
  protected:
    std::filesystem::path Cli() const { return ProgramBeside("dblist-cli"); }
    bool PartLeft(const std::string& listing) const {
        return std::filesystem::exists(PathFrom(ListingReplacementPath(File(listing))));
    }

    // The parts with something in them in the scratch folder, but for those
    // among expected.
    std::vector<std::string> PartsBesides(const std::vector<std::string>& expected) const {
        std::vector<std::string> Parts;
        std::error_code Gone; // a part may go while the folder is read
        for (auto At = std::filesystem::recursive_directory_iterator(Folder, Gone);
             At != std::filesystem::recursive_directory_iterator(); At.increment(Gone)) {
            const std::string Found = At->path().string();
            if (Found.ends_with(ListingReplacementSuffix) && SizeOf(Found) > 0 &&
                std::find(expected.begin(), expected.end(), Found) == expected.end())
                Parts.push_back(Found);
        }
        return Parts;
    }

    // Feeds bytes, which are more than one read takes, to a conversion of
    // standard input, whose input then stays open, and waits until it has
    // written the first part of its listing to one of files. A part written
    // anywhere else ends the wait at once, and fails.
    void StopPartWay(TCliProcess& cli, const TBytes& bytes,
                     const std::vector<std::string>& files) const {
        ASSERT_TRUE(cli.Feed(Text(bytes)));
        const auto WrittenToOne = [&] {
            return std::any_of(files.begin(), files.end(), [](const std::string& File) {
                return SizeOf(File) > OldListing.size();
            });
        };
        std::vector<std::string> Elsewhere;
        ASSERT_TRUE(WaitFor([&] {
            Elsewhere = PartsBesides(files);
            return WrittenToOne() || !Elsewhere.empty();
        })) << "the conversion wrote nothing";
        ASSERT_TRUE(Elsewhere.empty())
            << "the listing was written to " << Elsewhere[0] << ", not to " << files[0];
    }

    // How long a conversion of the file at source into listing takes here and
    // now, from the program's start to its end.
    std::chrono::microseconds TimeOneConversion(const std::string& source,
                                                const std::string& listing) {
        const auto Start = std::chrono::steady_clock::now();
        TCliProcess Conversion(Cli(), {source, listing}, Folder);
        EXPECT_EQ(Conversion.Wait(), 0) << Conversion.Err();
        return std::chrono::duration_cast<std::chrono::microseconds>(
            std::chrono::steady_clock::now() - Start);
    }
};

TEST_F(CliInterruptionTest, SignalsEndAConversionWaitingOnAPipeOrAFifo) {
    // For a program that the kernel runs for another processor, /proc shows
    // the emulator's system calls: the host build tells where it waits.
    if (ProgramEmulator[0] != '\0')
        GTEST_SKIP() << "/proc shows the emulator's system calls, not the program's";
    WriteBytes(Path("a.bin"), CountingBytes(25));
    ASSERT_EQ(::mkfifo(File("fifo").c_str(), 0600), 0);
    const struct { int Signal, Status; } Signals[] = {{SIGTERM, 143}, {SIGINT, 130}, {SIGHUP, 129}};
    // A pipe that holds a few bytes and stays open, and a FIFO that nobody
    // reads: the conversion waits in a read or in the open.
    const struct {
        const char* What;
        std::vector<std::string> Arguments;
        long Call;
    } Waits[] = {
        {"reading a pipe", {"-", File("out.asm")}, SYS_read},
        {"opening a FIFO", {File("a.bin"), File("fifo")}, SYS_openat},
    };
    for (const auto& Wait : Waits) {
        for (const auto& Signal : Signals) {
            const std::string Case =
                std::string(Wait.What) + ", signal " + std::to_string(Signal.Signal);
            WriteText(Path("out.asm"), OldListing);
            TCliProcess Conversion(Cli(), Wait.Arguments, Folder);
            ASSERT_TRUE(Conversion.Feed("abc"));
            ASSERT_TRUE(WaitFor([&] { return Conversion.BlockedIn() == Wait.Call; })) << Case;
            Conversion.Signal(Signal.Signal);
            EXPECT_EQ(Conversion.Wait(), Signal.Status) << Case;
            EXPECT_EQ(Conversion.Err(), "") << Case;
            EXPECT_SAME_TEXT(ReadText(Path("out.asm")), OldListing) << Case;
            EXPECT_FALSE(PartLeft("out.asm")) << Case;
            EXPECT_EQ(std::filesystem::status(Path("fifo")).type(),
                      std::filesystem::file_type::fifo)
                << Case;
        }
    }
}

TEST_F(CliInterruptionTest, ThroughASymbolicLinkTheTargetIsReplacedAndTheLinkStays) {
    std::filesystem::create_directory(Path("sub"));
    WriteText(Path("sub/real.asm"), OldListing);
    std::filesystem::create_symlink("sub/real.asm", Path("link.asm"));
    const TBytes Bytes = RandomBytes(300'000, 31);
    const auto LinkStays = [&](const char* when) {
        EXPECT_TRUE(std::filesystem::is_symlink(Path("link.asm"))) << when;
        EXPECT_EQ(std::filesystem::read_symlink(Path("link.asm")), "sub/real.asm") << when;
        EXPECT_FALSE(PartLeft("link.asm")) << when;
        EXPECT_FALSE(PartLeft("sub/real.asm")) << when;
    };

    {
        TCliProcess Conversion(Cli(), {"-", File("link.asm")}, Folder);
        // The part is written beside the target, in its folder.
        StopPartWay(Conversion, Bytes,
                    {ListingReplacementPath(File("sub/real.asm")), File("sub/real.asm")});
        Conversion.Signal(SIGTERM);
        EXPECT_EQ(Conversion.Wait(), 143);
    }
    LinkStays("stopped");
    EXPECT_SAME_TEXT(ReadText(Path("sub/real.asm")), OldListing);

    {
        TCliProcess Conversion(Cli(), {"-", File("link.asm")}, Folder);
        ASSERT_TRUE(Conversion.Feed(Text(Bytes)));
        Conversion.EndInput();
        EXPECT_EQ(Conversion.Wait(), 0) << Conversion.Err();
    }
    LinkStays("finished");
    EXPECT_SAME_TEXT(ReadText(Path("sub/real.asm")), StdinListing(Bytes));
}

TEST_F(CliInterruptionTest, SignalsIgnoredAtTheStartStayIgnored) {
    // As nohup and a shell's trap leave them, which exec keeps.
    const std::vector<std::string> Ignoring{"/bin/sh", "-c", "trap '' HUP INT; exec \"$0\" \"$@\""};
    WriteText(Path("out.asm"), OldListing);
    const TBytes Bytes = RandomBytes(300'000, 36);
    TCliProcess Conversion(Cli(), {"-", File("out.asm")}, Folder, Ignoring);
    StopPartWay(Conversion, Bytes, {ListingReplacementPath(File("out.asm")), File("out.asm")});
    // Sent before the input ends: a signal the program handled would be
    // pending, and handled, before it could read the end.
    Conversion.Signal(SIGHUP);
    Conversion.Signal(SIGINT);
    Conversion.EndInput();
    EXPECT_EQ(Conversion.Wait(), 0) << Conversion.Err();
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), StdinListing(Bytes));
    EXPECT_FALSE(PartLeft("out.asm"));
}

TEST_F(CliInterruptionTest, AHardLinkedListingsOtherNameKeepsTheOldFile) {
    WriteText(Path("out.asm"), OldListing);
    std::filesystem::create_hard_link(Path("out.asm"), Path("other.asm"));
    const TBytes Bytes = RandomBytes(300'000, 32);

    {
        TCliProcess Conversion(Cli(), {"-", File("out.asm")}, Folder);
        StopPartWay(Conversion, Bytes, {ListingReplacementPath(File("out.asm")), File("out.asm")});
        Conversion.Signal(SIGTERM);
        EXPECT_EQ(Conversion.Wait(), 143);
    }
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), OldListing);
    EXPECT_TRUE(std::filesystem::equivalent(Path("out.asm"), Path("other.asm")));
    EXPECT_FALSE(PartLeft("out.asm"));

    {
        TCliProcess Conversion(Cli(), {"-", File("out.asm")}, Folder);
        ASSERT_TRUE(Conversion.Feed(Text(Bytes)));
        Conversion.EndInput();
        EXPECT_EQ(Conversion.Wait(), 0) << Conversion.Err();
    }
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), StdinListing(Bytes));
    EXPECT_SAME_TEXT(ReadText(Path("other.asm")), OldListing);
}

TEST_F(CliInterruptionTest, FoldersWhereTheListingCannotBeReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "the cases run dblist-cli as another user, which needs root";
    // The program runs as nobody, from a copy in the scratch folder, which
    // that user may enter; the listings belong to root and anyone may write
    // them. In "shut" nobody may make a file; in "sticky" (as /tmp) one may,
    // but not remove or replace another's.
    using std::filesystem::perms;
    std::filesystem::permissions(Folder, perms::group_exec | perms::others_exec,
                                 std::filesystem::perm_options::add);
    std::filesystem::copy_file(Cli(), Path("dblist-cli"));
    WriteBytes(Path("a.bin"), CountingBytes(25));
    std::filesystem::permissions(Path("a.bin"), perms::others_read,
                                 std::filesystem::perm_options::add);
    const perms ReadAndEnter = perms::owner_all | perms::group_read | perms::group_exec |
                               perms::others_read | perms::others_exec;
    std::filesystem::create_directory(Path("shut"));
    std::filesystem::permissions(Path("shut"), ReadAndEnter);
    std::filesystem::create_directory(Path("sticky"));
    std::filesystem::permissions(Path("sticky"), perms::all | perms::sticky_bit);
    const std::vector<std::string> AsNobody{"/usr/bin/setpriv", "--reuid=65534", "--regid=65534",
                                            "--clear-groups"};

    const struct {
        const char* Listing;
        bool Stopped; // by SIGTERM part-way, reading a pipe
    } Cases[] = {{"shut/out.asm", false}, {"sticky/out.asm", false}, {"sticky/out.asm", true}};
    for (const auto& Case : Cases) {
        WriteText(Path(Case.Listing), OldListing);
        std::filesystem::permissions(Path(Case.Listing), perms::all & ~perms::owner_exec &
                                                             ~perms::group_exec &
                                                             ~perms::others_exec);
        TCliProcess Conversion(Path("dblist-cli"),
                               {Case.Stopped ? "-" : File("a.bin"), File(Case.Listing)}, Folder,
                               AsNobody);
        if (Case.Stopped) {
            StopPartWay(Conversion, RandomBytes(300'000, 33),
                        {ListingReplacementPath(File(Case.Listing)), File(Case.Listing)});
            Conversion.Signal(SIGTERM);
            EXPECT_EQ(Conversion.Wait(), 143) << Case.Listing;
            EXPECT_EQ(Conversion.Err(), "") << Case.Listing;
        } else {
            EXPECT_EQ(Conversion.Wait(), 1) << Case.Listing;
            EXPECT_EQ(Conversion.Err(),
                      "dblist-cli: " + File(Case.Listing) + ": File access denied.\n")
                << Case.Listing;
        }
        EXPECT_SAME_TEXT(ReadText(Path(Case.Listing)), OldListing) << Case.Listing;
        EXPECT_FALSE(PartLeft(Case.Listing)) << Case.Listing;
    }
}

// Random moments from the program's start to a while after a conversion
// would have ended, so that some land in the writing and some past the
// listing's taking its name. The seed is printed with every failure.
class TMoments {
  public:
    explicit TMoments(std::chrono::microseconds conversion)
        : Seed(std::random_device()()), Random(Seed),
          Spread(0, conversion.count() + conversion.count() / 2) {}
    std::chrono::microseconds Next() { return std::chrono::microseconds(Spread(Random)); }
    const unsigned Seed;

  private:
    std::mt19937 Random;
    std::uniform_int_distribution<std::int64_t> Spread;
};

TEST_F(CliInterruptionTest, SigkillAtAnyMomentLeavesTheOldOrTheCompleteListing) {
    const TBytes Source = RandomBytes(1 << 20, 34);
    WriteBytes(Path("a.bin"), Source);
    const std::string Complete = StdinListing(Source, "a.bin");
    TMoments Moments(TimeOneConversion(File("a.bin"), File("out.asm")));
    for (int Run = 0; Run < 20; ++Run) {
        WriteText(Path("out.asm"), OldListing);
        const auto Moment = Moments.Next();
        const std::string Case = "run " + std::to_string(Run) + ", SIGKILL after " +
                                 std::to_string(Moment.count()) + " µs, seed " +
                                 std::to_string(Moments.Seed);
        {
            TCliProcess Conversion(Cli(), {File("a.bin"), File("out.asm")}, Folder);
            std::this_thread::sleep_for(Moment);
            Conversion.Signal(SIGKILL);
            const int Status = Conversion.Wait();
            const std::string Left = ReadText(Path("out.asm"));
            EXPECT_TRUE(Left == OldListing || Left == Complete)
                << Case << ": a listing of " << Left.size() << " bytes";
            if (Status == 0) {
                EXPECT_SAME_TEXT(Left, Complete) << Case << ": exit 0";
            }
        }
        // The next conversion into the listing is not hindered by what the
        // killed one left, and leaves nothing itself.
        TCliProcess Next(Cli(), {File("a.bin"), File("out.asm")}, Folder);
        EXPECT_EQ(Next.Wait(), 0) << Case << ": " << Next.Err();
        EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Complete) << Case;
        EXPECT_FALSE(PartLeft("out.asm")) << Case;
    }
}

TEST_F(CliInterruptionTest, SigtermAtRandomMomentsTheStatusTellsWhatTheListingIs) {
    const TBytes Source = RandomBytes(1 << 20, 35);
    WriteBytes(Path("a.bin"), Source);
    const std::string Complete = StdinListing(Source, "a.bin");
    TMoments Moments(TimeOneConversion(File("a.bin"), File("out.asm")));
    int Finished = 0, Stopped = 0;
    for (int Run = 0; Run < 40; ++Run) {
        WriteText(Path("out.asm"), OldListing);
        const auto Moment = Moments.Next();
        TCliProcess Conversion(Cli(), {File("a.bin"), File("out.asm")}, Folder);
        std::this_thread::sleep_for(Moment);
        Conversion.Signal(SIGTERM);
        const int Status = Conversion.Wait();
        const std::string Left = ReadText(Path("out.asm"));
        const bool Agree =
            (Status == 0 && Left == Complete) || (Status == 143 && Left == OldListing);
        EXPECT_TRUE(Agree) << "run " << Run << ", SIGTERM after " << Moment.count() << " µs, seed "
                           << Moments.Seed << ": exit " << Status << " with a listing of "
                           << Left.size() << " bytes";
        EXPECT_FALSE(PartLeft("out.asm")) << "run " << Run;
        EXPECT_EQ(Conversion.Err(), "") << "run " << Run;
        ++(Status == 0 ? Finished : Stopped);
    }
    std::cout << "finished " << Finished << " times, stopped " << Stopped << " times\n";
}

} // namespace
} // namespace dblist::test

// dblist-cli writing a listing file, or the bytes -r reads back, that fails
// megabytes in, on real files: the write that fails is one of the writer
// thread's, several buffers after the first. It exits with 1, says why, and
// leaves the folder as it was: the file there before, or nothing, and no
// part of the new one.
#include "Process.h"
#include "TestSupport.h"

#include <unistd.h>

namespace dblist::test {
namespace {

using CliFullDiskTest = TScratchTest;

TEST_F(CliFullDiskTest, ListingThatFailsMegabytesInLeavesTheFolderAsItWas) {
    if (ProgramEmulator[0] != '\0')
        GTEST_SKIP() << "dblist-cli runs here through a host shell, which cannot start a program "
                        "built for another processor; the host build runs these cases";
    // A listing of 11 MB, written in parts of 1.4 MB, into 4 MiB of room;
    // and 6 MiB read back from a listing, written in parts of 1 MiB.
    WriteBytes(Path("big.bin"), RandomBytes(2 << 20, 3));
    WriteBytes(Path("bigger.bin"), RandomBytes(6 << 20, 4));
    ASSERT_EQ(RunProgram(ProgramBeside("dblist-cli"),
                         {"-f", "nasm", File("bigger.bin"), File("bigger.asm")}, Folder)
                  .ExitCode,
              0);
    const std::string Previous = "the listing of yesterday";
    WriteBytes(Path("yesterday.asm"), TBytes(Previous.begin(), Previous.end()));
    // Runs dblist-cli ($0) on the files $3 names into out/, with yesterday's
    // listing there first when $2 says so, then lists what out/ holds and
    // says whether the file there is not yesterday's.
    const std::string Convert =
        "{ [ -z \"$2\" ] || cp yesterday.asm out/listing.asm; } && "
        "\"$0\" $3 out/listing.asm; Status=$?; ls -A out; "
        "[ ! -e out/listing.asm ] || cmp -s out/listing.asm yesterday.asm || echo changed; "
        "exit $Status";
    const struct {
        const char* What;
        std::vector<std::string> Command;
        std::string Script, Err;
    } Cases[] = {
        // The signal the system sends at the limit as the shell leaves it.
        {"a file size limit of 4 MiB",
         {"/bin/sh"},
         "ulimit -f 4096 && " + Convert,
         "dblist-cli: out/listing.asm: I/O error 223 (File too large).\n"},
        // A disk of its own, in a mount namespace of its own: it goes when
        // the shell ends.
        {"a disk of 4 MiB",
         {"/usr/bin/unshare", "--mount", "--propagation", "private", "/bin/sh"},
         "mount -t tmpfs -o size=4m tmpfs out && " + Convert,
         "dblist-cli: out/listing.asm: Disk full.\n"},
    };
    for (const auto& Case : Cases) {
        if (Case.Command[0] != "/bin/sh" && ::geteuid() != 0) {
            std::printf("SKIPPED: %s: only root mounts a disk\n", Case.What);
            continue;
        }
        for (const bool HadOne : {false, true})
            for (const std::string Action : {"big.bin", "-r bigger.asm"}) {
                std::filesystem::remove_all(Path("out"));
                std::filesystem::create_directory(Path("out"));
                std::vector<std::string> Arguments(Case.Command.begin() + 1, Case.Command.end());
                Arguments.insert(Arguments.end(), {"-c", "cd \"$1\" && " + Case.Script,
                                                   PathText(ProgramBeside("dblist-cli")),
                                                   PathText(Folder), HadOne ? "yes" : "", Action});
                const TProcessResult Result = RunProgram(Case.Command[0], Arguments, Folder,
                                                         {"LC_ALL=C", "SOURCE_DATE_EPOCH"});
                const std::string What =
                    Case.What + (", " + Action) + std::string(HadOne ? ", a file before" : "");
                EXPECT_EQ(Result.ExitCode, 1) << What;
                EXPECT_EQ(Result.Err, Case.Err) << What;
                EXPECT_EQ(Result.Out, HadOne ? "listing.asm\n" : "")
                    << What << ": what the folder holds";
            }
    }
}

} // namespace
} // namespace dblist::test

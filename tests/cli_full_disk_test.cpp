// dblist-cli writing a listing file that fails megabytes in, on real files:
// the write that fails is one of the writer thread's, several buffers after
// the first. It exits with 1, says why, and leaves nothing in the listing's
// folder, neither the listing nor anything else.
#include "Process.h"
#include "TestSupport.h"

#include <unistd.h>

namespace dblist::test {
namespace {

using CliFullDiskTest = TScratchTest;

TEST_F(CliFullDiskTest, ListingThatFailsMegabytesInLeavesNothing) {
    if (ProgramEmulator[0] != '\0')
        GTEST_SKIP() << "dblist-cli runs here through a host shell, which cannot start a program "
                        "built for another processor; the host build runs these cases";
    // A listing of 11 MB, written in parts of 1.4 MB, into 4 MiB of room.
    WriteBytes(Path("big.bin"), RandomBytes(2 << 20, 3));
    // Runs dblist-cli ($0) on big.bin into out/, then lists what out/ holds.
    const std::string Convert =
        "\"$0\" big.bin out/listing.asm; Status=$?; ls -A out; exit $Status";
    const struct {
        const char* What;
        std::vector<std::string> Command;
        std::string Script, Err;
    } Cases[] = {
        {"a file size limit of 4 MiB",
         {"/bin/sh"},
         "ulimit -f 4096 && trap '' XFSZ && " + Convert,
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
        std::filesystem::remove_all(Path("out"));
        std::filesystem::create_directory(Path("out"));
        std::vector<std::string> Arguments(Case.Command.begin() + 1, Case.Command.end());
        Arguments.insert(Arguments.end(),
                         {"-c", "cd \"$1\" && " + Case.Script,
                          PathText(ProgramBeside("dblist-cli")), PathText(Folder)});
        const TProcessResult Result =
            RunProgram(Case.Command[0], Arguments, Folder, {"LC_ALL=C", "SOURCE_DATE_EPOCH"});
        EXPECT_EQ(Result.ExitCode, 1) << Case.What;
        EXPECT_EQ(Result.Err, Case.Err) << Case.What;
        EXPECT_EQ(Result.Out, "") << Case.What << ": left in the listing's folder";
    }
}

} // namespace
} // namespace dblist::test

// A listing is only worth its bytes if an assembler gives them back: assemble
// listings with NASM and compare with the source.
#include "Listing.h"
#include "Process.h"
#include "TestSupport.h"

namespace dblist::test {
namespace {

using NasmRoundTrip = TScratchTest;

TEST_F(NasmRoundTrip, AssembledListingGivesBackTheSource) {
    for (const std::size_t Size : {0u, 1u, 9u, 10u, 4001u, 65'537u, 300'007u}) {
        SCOPED_TRACE(std::to_string(Size) + " bytes");
        const TBytes Source = RandomBytes(Size, static_cast<std::uint32_t>(Size) + 11);
        WriteBytes(Path("source.bin"), Source);
        // The real clock and locale: whatever they write must stay a comment.
        WriteListing(Path("source.bin").string(), Path("listing.asm").string());
        const TProcessResult Nasm = RunProgram(
            DBLIST_NASM,
            {"-f", "bin", "-o", Path("back.bin").string(), Path("listing.asm").string()}, Folder);
        ASSERT_EQ(Nasm.ExitCode, 0) << Nasm.Err;
        EXPECT_EQ(Nasm.Err, "") << "no warnings";
        EXPECT_TRUE(ReadBytes(Path("back.bin")) == Source);
    }
}

} // namespace
} // namespace dblist::test

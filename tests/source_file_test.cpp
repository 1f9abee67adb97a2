// A listing's source read through the real file layer: its size and its
// blocks, also past 2 GiB and 4 GiB.
#include "ListingTestSupport.h"

namespace dblist::test {
namespace {

using SourceFileTest = TScratchTest;

TEST_F(SourceFileTest, SizeAndBlocksOfARealFile) {
    WriteBytes(Path("a.bin"), CountingBytes(4500));
    TSourceFile SourceFile;
    SourceFile.Open(File("a.bin"));
    EXPECT_EQ(SourceFile.Size(), 4500);
    TBytes Block(ListingBlockSize);
    EXPECT_EQ(SourceFile.ReadBlock(Block), 4000u);
    EXPECT_EQ(SourceFile.ReadBlock(Block), 500u);
    EXPECT_EQ(Block[499], static_cast<std::uint8_t>(4499));
    EXPECT_EQ(SourceFile.ReadBlock(Block), 0u);
    SourceFile.Close();
    const EInOutError Error = RaisedBy([&] { SourceFile.Size(); });
    EXPECT_EQ(Error.ErrorCode(), 103) << "a closed source is not read";
}

TEST_F(SourceFileTest, SparseSourcesOf2GiBAndMore) {
    // 2 GiB is where signed 32-bit offsets end, 4 GiB where unsigned ones
    // wrap round.
    for (const std::int64_t Size :
         {std::int64_t{1} << 31, (std::int64_t{1} << 32) + 25, std::int64_t{5} << 30}) {
        SCOPED_TRACE(std::to_string(Size) + " bytes");
        WriteSparseFile(Path("big.bin"), Size);
        TSourceFile SourceFile;
        SourceFile.Open(File("big.bin"));
        EXPECT_EQ(SourceFile.Size(), Size);
        TBytes Block(ListingBlockSize, 0xFF);
        EXPECT_EQ(SourceFile.ReadBlock(Block), ListingBlockSize);
        EXPECT_EQ(Block, TBytes(ListingBlockSize, 0));
        SourceFile.Close();

        // A conversion opens it and reports the whole size after its first
        // read, where it is told to stop.
        TProgressReports Reports;
        TListingEnvironment Environment = FixedClock();
        Environment.Progress = RecordProgress(Reports, false);
        EXPECT_EQ(WriteListing(File("big.bin"), File("big.asm"), Environment),
                  TListingOutcome::Cancelled);
        const TProgressReports Expected = {{256'000, Size}};
        EXPECT_EQ(Reports, Expected);
    }
}

} // namespace
} // namespace dblist::test

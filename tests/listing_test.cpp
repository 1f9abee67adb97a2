// The DB listing: its exact text, its estimate, and what happens when a file
// step fails, on every system.
#include "DbFormatter.h"
#include "ListingTestSupport.h"

#include <algorithm>

namespace dblist::test {
namespace {

TEST(EstimateListingSize, CountsWholeLinesOnly) {
    const struct {
        std::int64_t Size, Estimate;
    } Cases[] = {
        {0, 0},
        {9, 0},
        {10, 54},
        {25, 108},
        {4000, 21600},
        {397'682'159, 2'147'483'610},
        // Past the 32-bit range the estimate goes on growing.
        {397'682'160, 2'147'483'664},
        {8'000'000'000, 43'200'000'000},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(EstimateListingSize(Case.Size), Case.Estimate) << Case.Size;
}

TEST(FormatDbBlock, MatchesReferenceForEveryLineLength) {
    // Every count from an empty block to three lines and a bit, with the
    // slack the formatter may scribble on kept apart from the text.
    const TBytes Bytes = RandomBytes(40, 7);
    for (std::size_t Count = 0; Count <= Bytes.size(); ++Count) {
        const TBytes Block(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(Count));
        std::string Text(FormattedDbBlockSize(Count) + DbFormatterSlack, '\0');
        const std::size_t Length = FormatDbBlock(Block.data(), Count, Text.data());
        EXPECT_EQ(Length, FormattedDbBlockSize(Count));
        EXPECT_EQ(Text.substr(0, Length), ReferenceDbLines(Block)) << Count << " bytes";
    }
}

TEST_F(WriteListingTest, GoldenListings) {
    const struct {
        const char* What;
        TBytes Bytes;
        std::string Lines;
    } Cases[] = {
        {"empty source: the header only", {}, ""},
        {"one byte", {0x41}, "\r\nDB 041h"},
        {"one full line, no line break after it", CountingBytes(10),
         "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h"},
        {"eleventh byte on a line of its own", CountingBytes(11),
         "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h\r\nDB 00Ah"},
        {"twelve bytes", CountingBytes(12),
         "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h\r\nDB 00Ah,00Bh"},
        {"uppercase digits, zero-padded",
         {0, 10, 255, 0xAB, 0x7F},
         "\r\nDB 000h,00Ah,0FFh,0ABh,07Fh"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(Convert(Case.Bytes), Header("a.bin") + Case.Lines) << Case.What;
}

TEST_F(WriteListingTest, WholeBlocksAndTheBlockAfter) {
    // A 4000-byte block holds exactly 400 lines; byte 4001 starts line 401.
    for (const std::size_t Size : {3999u, 4000u, 4001u, 4010u, 8000u, 12345u, 256'000u, 256'001u}) {
        const TBytes Bytes = RandomBytes(Size, static_cast<std::uint32_t>(Size));
        const std::string Listing = Convert(Bytes);
        ASSERT_EQ(Listing, Header("a.bin") + ReferenceDbLines(Bytes)) << Size << " bytes";
    }
    const std::string Listing = Convert(CountingBytes(4001));
    EXPECT_EQ(Listing.substr(Listing.rfind("\r\n")), "\r\nDB 0A0h");
    EXPECT_EQ(std::count(Listing.begin(), Listing.end(), '\n'), 402) << "line 403 of the file";
}

TEST_F(WriteListingTest, HeaderNamesTheFileWithoutItsFolder) {
    EXPECT_EQ(Convert({1}, "plain.bin"), Header("plain.bin") + "\r\nDB 001h");
    std::filesystem::create_directory(Path("sub"));
    WriteBytes(Path("sub") / "inner.bin", {2});
    WriteListing(PathText(Path("sub") / "inner.bin"), File("out.asm"), FixedClock());
    EXPECT_EQ(ReadText(Path("out.asm")), Header("inner.bin") + "\r\nDB 002h");
}

TEST_F(WriteListingTest, ReplacesAnExistingListing) {
    WriteBytes(Path("out.asm"), RandomBytes(100'000, 1));
    EXPECT_EQ(Convert({0xFF}), Header("a.bin") + "\r\nDB 0FFh");
}

TEST_F(WriteListingTest, FailuresCarryTheCodeAndTheFile) {
    WriteBytes(Path("a.bin"), {1, 2, 3});
    std::filesystem::create_directory(Path("folder"));
    ExpectFailures({
        {"missing source", File("none.bin"), File("out.asm"), 2, "File not found",
         File("none.bin")},
        {"missing folder", File("no/none.bin"), File("out.asm"), 3, "Invalid filename",
         File("no/none.bin")},
        {"folder as source", File("folder"), File("out.asm"), 5, "File access denied",
         File("folder")},
        {"folder as listing", File("a.bin"), File("folder"), 5, "File access denied",
         File("folder")},
        {"listing in a missing folder", File("a.bin"), File("no/out.asm"), 3, "Invalid filename",
         File("no/out.asm")},
    });
    EXPECT_EQ(ReadBytes(Path("a.bin")), (TBytes{1, 2, 3})) << "the source is never written";
}

TEST_F(WriteListingTest, UnreadableSourceLeavesTheListingPathAsItWas) {
    const TBytes Earlier = RandomBytes(500, 3);
    WriteBytes(Path("out.asm"), Earlier);
    std::filesystem::create_directory(Path("folder"));
    for (const std::string& Source : {File("none.bin"), File("no/none.bin"), File("folder")})
        EXPECT_THROW(WriteListing(Source, File("out.asm"), FixedClock()), EInOutError) << Source;
    EXPECT_EQ(ReadBytes(Path("out.asm")), Earlier);
    EXPECT_THROW(WriteListing(File("folder"), File("new.asm"), FixedClock()), EInOutError);
    EXPECT_FALSE(std::filesystem::exists(Path("new.asm"))) << "nothing created for a folder";
}

TEST_F(WriteListingTest, SameFileIsRefusedAndTheSourceKept) {
    const TBytes Source = RandomBytes(1000, 5);
    WriteBytes(Path("a.bin"), Source);
    std::filesystem::create_hard_link(Path("a.bin"), Path("hard.bin"));
    for (const char* Listing : {"a.bin", "hard.bin"}) {
        const EInOutError Error =
            RaisedBy([&] { WriteListing(File("a.bin"), File(Listing), FixedClock()); });
        EXPECT_EQ(Error.ErrorCode(), 32) << Listing;
        EXPECT_STREQ(Error.what(), "Source and listing are the same file") << Listing;
        EXPECT_EQ(Error.FileName(), File(Listing));
        EXPECT_EQ(ReadBytes(Path("a.bin")), Source) << Listing;
    }
}

TEST_F(WriteListingTest, ProgressIsReportedAfterEveryRead) {
    // Reads take 64 blocks of 4000 bytes at a time.
    WriteBytes(Path("a.bin"), RandomBytes(600'000, 2));
    std::vector<std::pair<std::int64_t, std::int64_t>> Reports;
    TListingEnvironment Environment = FixedClock();
    Environment.Progress = [&](std::int64_t done, std::int64_t total) {
        Reports.emplace_back(done, total);
        return true;
    };
    EXPECT_EQ(WriteListing(File("a.bin"), File("out.asm"), Environment), TListingOutcome::Written);
    const std::vector<std::pair<std::int64_t, std::int64_t>> Expected = {
        {256'000, 600'000}, {512'000, 600'000}, {600'000, 600'000}};
    EXPECT_EQ(Reports, Expected);
}

TEST_F(WriteListingTest, CancellingRemovesThePartialListing) {
    const TBytes Source = RandomBytes(600'000, 4);
    WriteBytes(Path("a.bin"), Source);
    for (const bool ListingExisted : {false, true}) {
        if (ListingExisted)
            WriteBytes(Path("out.asm"), {'o', 'l', 'd'});
        int Reports = 0;
        TListingEnvironment Environment = FixedClock();
        Environment.Progress = [&](std::int64_t, std::int64_t) { return ++Reports < 2; };
        EXPECT_EQ(WriteListing(File("a.bin"), File("out.asm"), Environment),
                  TListingOutcome::Cancelled);
        EXPECT_EQ(Reports, 2) << "no read after the answer to stop";
        EXPECT_FALSE(std::filesystem::exists(Path("out.asm")));
        EXPECT_EQ(ReadBytes(Path("a.bin")), Source);
    }
}

TEST_F(WriteListingTest, CancellingAtTheEndKeepsTheCompleteListing) {
    TListingEnvironment Environment = FixedClock();
    Environment.Progress = [](std::int64_t, std::int64_t) { return false; };
    WriteBytes(Path("a.bin"), {1, 2});
    EXPECT_EQ(WriteListing(File("a.bin"), File("out.asm"), Environment), TListingOutcome::Written);
    EXPECT_EQ(ReadText(Path("out.asm")), Header("a.bin") + "\r\nDB 001h,002h");
}

TEST(WriteListingSteps, CancellingClosesBothAndRemovesOnlyAFile) {
    for (const bool ToStandardOutput : {false, true}) {
        TFakeFileSystem Files;
        Files.SourceReads = {RandomBytes(600'000, 6)};
        TListingEnvironment Environment = FixedClock(Files);
        Environment.Progress = [](std::int64_t, std::int64_t) { return false; };
        if (ToStandardOutput) {
            const auto Output = Files.StandardOutput();
            EXPECT_EQ(WriteListing("a.bin", *Output, Environment), TListingOutcome::Cancelled);
            EXPECT_TRUE(Files.Removed.empty()) << "standard output is left as it is";
        } else {
            EXPECT_EQ(WriteListing("a.bin", "out.asm", Environment), TListingOutcome::Cancelled);
            EXPECT_EQ(Files.Removed, std::vector<std::string>{"out.asm"});
            EXPECT_TRUE(Files.ListingClosed);
        }
        EXPECT_TRUE(Files.SourceClosed);
        EXPECT_EQ(Files.ReadCalls, 1);
    }
}

TEST(WriteListingSteps, FailureAtEachStepStopsAndClosesBoth) {
    using TStep = TFakeFileSystem::TStep;
    const struct {
        TStep Step;
        int Code;
        std::size_t WriteLimit; // bytes that reach the listing before a write fails
    } Cases[] = {
        {TStep::Read, 1117, 0},        {TStep::Size, 5, 0},        {TStep::Write, 101, 70},
        {TStep::CloseListing, 101, 0}, {TStep::CloseSource, 6, 0},
    };
    for (const auto& Case : Cases) {
        TFakeFileSystem Files;
        Files.SourceReads = {CountingBytes(25)};
        Files.FailingStep = Case.Step;
        Files.FailingCode = Case.Code;
        Files.WriteLimit = Case.WriteLimit;
        const EInOutError Error =
            RaisedBy([&] { WriteListing("a.bin", "out.asm", FixedClock(Files)); });
        EXPECT_EQ(Error.ErrorCode(), Case.Code);
        EXPECT_TRUE(Files.SourceClosed);
        EXPECT_TRUE(Files.ListingClosed);
        if (Case.Step == TStep::Write) {
            EXPECT_EQ(Files.Listing,
                      (Header("a.bin") + ReferenceDbLines(CountingBytes(25))).substr(0, 70));
        } else if (Case.Step == TStep::Read) {
            EXPECT_EQ(Files.Listing, "") << "nothing of a failed read is written";
        } else {
            EXPECT_EQ(Files.Listing, Header("a.bin") + ReferenceDbLines(CountingBytes(25)));
        }
    }
}

TEST(WriteListingSteps, SourceThatShrinksEndsTheListing) {
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(15)};
    Files.SizeAnswers = {100, 100, 100}; // the size no longer matches what can be read
    WriteListing("a.bin", "out.asm", FixedClock(Files));
    EXPECT_EQ(Files.Listing, Header("a.bin") + ReferenceDbLines(CountingBytes(15)));
    EXPECT_EQ(Files.ReadCalls, 2);
}

TEST(WriteListingSteps, BytesAppendedMeanwhileAreConvertedInBlocksOfTheirOwn) {
    // The first read ends at 15 bytes, but by then the file has grown by 10:
    // those make a block of their own, starting a fresh line.
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(15), RandomBytes(10, 9)};
    Files.SizeAnswers = {25, 25};
    WriteListing("a.bin", "out.asm", FixedClock(Files));
    TBytes All = CountingBytes(15);
    const TBytes Appended = RandomBytes(10, 9);
    All.insert(All.end(), Appended.begin(), Appended.end());
    EXPECT_EQ(Files.Listing, Header("a.bin") + ReferenceDbLines(All, {15, 10}));
}

TEST(WriteListingSteps, StandardOutputIsWrittenAndLeftOpen) {
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(3)};
    const auto Output = Files.StandardOutput();
    WriteListing("a.bin", *Output, FixedClock(Files));
    EXPECT_EQ(Files.Listing, Header("a.bin") + "\r\nDB 000h,001h,002h");
    EXPECT_FALSE(Files.ListingClosed);
    EXPECT_TRUE(Files.SourceClosed);
}

using HostFileSystemTest = TScratchTest;

TEST_F(HostFileSystemTest, FileExistsForFilesAndDirectoryExistsForFolders) {
    WriteBytes(Path("a.bin"), {});
    std::filesystem::create_directory(Path("folder"));
    const struct {
        const char* Name;
        bool File, Folder;
    } Cases[] = {
        {"a.bin", true, false},
        {"folder", false, true},
        {"none.bin", false, false},
        {"no/none.bin", false, false},
    };
    for (const auto& Case : Cases) {
        EXPECT_EQ(HostFileSystem().FileExists(File(Case.Name)), Case.File) << Case.Name;
        EXPECT_EQ(HostFileSystem().DirectoryExists(File(Case.Name)), Case.Folder) << Case.Name;
    }
}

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

} // namespace
} // namespace dblist::test

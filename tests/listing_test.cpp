// WriteListing: the DB listing's exact text, its estimate, progress and
// cancelling, and what happens when a file step fails, on every system.
#include "FileSizeLimit.h"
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
        EXPECT_SAME_TEXT(Convert(Case.Bytes), Header("a.bin") + Case.Lines) << Case.What;
}

TEST_F(WriteListingTest, WholeBlocksAndTheBlockAfter) {
    // A 4000-byte block holds exactly 400 lines; byte 4001 starts line 401.
    for (const std::size_t Size : {3999u, 4000u, 4001u, 4010u, 8000u, 12345u, 256'000u, 256'001u}) {
        const TBytes Bytes = RandomBytes(Size, static_cast<std::uint32_t>(Size));
        const std::string Listing = Convert(Bytes);
        ASSERT_SAME_TEXT(Listing, Header("a.bin") + ReferenceDbLines(Bytes)) << Size << " bytes";
    }
    const std::string Listing = Convert(CountingBytes(4001));
    EXPECT_SAME_TEXT(Listing.substr(Listing.rfind("\r\n")), "\r\nDB 0A0h");
    EXPECT_EQ(std::count(Listing.begin(), Listing.end(), '\n'), 402) << "line 403 of the file";
}

TEST_F(WriteListingTest, HeaderNamesTheFileWithoutItsFolder) {
    EXPECT_SAME_TEXT(Convert({1}, "plain.bin"), Header("plain.bin") + "\r\nDB 001h");
    std::filesystem::create_directory(Path("sub"));
    WriteBytes(Path("sub") / "inner.bin", {2});
    WriteListing(PathText(Path("sub") / "inner.bin"), File("out.asm"), FixedClock());
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Header("inner.bin") + "\r\nDB 002h");
}

TEST_F(WriteListingTest, ReplacesAnExistingListing) {
    WriteBytes(Path("out.asm"), RandomBytes(100'000, 1));
    EXPECT_SAME_TEXT(Convert({0xFF}), Header("a.bin") + "\r\nDB 0FFh");
}

TEST_F(WriteListingTest, FailuresCarryTheCodeAndTheFile) {
    WriteBytes(Path("a.bin"), {1, 2, 3});
    WriteBytes(Path("out.asm"), RandomBytes(500, 3));
    std::filesystem::create_directory(Path("folder"));
    // A source that cannot be opened leaves the listing path as it was: an
    // earlier listing is kept, and no listing is made where none was.
    ExpectFailures({
        {"missing source", File("none.bin"), File("out.asm"), 2, "File not found", File("none.bin"),
         true},
        {"missing folder", File("no/none.bin"), File("out.asm"), 3, "Invalid filename",
         File("no/none.bin"), true},
        {"folder as source", File("folder"), File("out.asm"), 5, "File access denied",
         File("folder"), true},
        {"folder as source, no listing yet", File("folder"), File("new.asm"), 5,
         "File access denied", File("folder"), true},
        {"folder as listing", File("a.bin"), File("folder"), 5, "File access denied",
         File("folder"), false},
        {"listing in a missing folder", File("a.bin"), File("no/out.asm"), 3, "Invalid filename",
         File("no/out.asm"), false},
    });
    EXPECT_EQ(ReadBytes(Path("a.bin")), (TBytes{1, 2, 3})) << "the source is never written";
}

TEST_F(WriteListingTest, SameFileIsRefusedAndTheSourceKept) {
    const TFileSizeLimit Limit(1 << 20);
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
    TProgressReports Reports;
    TListingEnvironment Environment = FixedClock();
    Environment.Progress = RecordProgress(Reports);
    EXPECT_EQ(WriteListing(File("a.bin"), File("out.asm"), Environment), TListingOutcome::Written);
    const TProgressReports Expected = {{256'000, 600'000}, {512'000, 600'000}, {600'000, 600'000}};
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
    EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Header("a.bin") + "\r\nDB 001h,002h");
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
            EXPECT_FALSE(Files.ListingClosed) << "standard output is left open";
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
        EXPECT_TRUE(Files.SourceReleased) << "nothing stays held after a failure";
        EXPECT_TRUE(Files.ListingReleased) << "nothing stays held after a failure";
        if (Case.Step == TStep::Write) {
            EXPECT_SAME_TEXT(Files.Listing,
                             (Header("a.bin") + ReferenceDbLines(CountingBytes(25))).substr(0, 70));
        } else if (Case.Step == TStep::Read) {
            EXPECT_SAME_TEXT(Files.Listing, "") << "nothing of a failed read is written";
        } else {
            EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + ReferenceDbLines(CountingBytes(25)));
        }
    }
}

TEST(WriteListingSteps, SourceThatShrinksFailsAndKeepsWhatWasWritten) {
    // The size no longer matches what can be read: below the bytes still
    // expected, and below the bytes already read. The size is asked before
    // the first read, then after each.
    for (const std::int64_t ShrunkTo : {100, 10}) {
        TFakeFileSystem Files;
        Files.SourceReads = {CountingBytes(15)};
        Files.SizeAnswers = {100, 100, ShrunkTo};
        const EInOutError Error =
            RaisedBy([&] { WriteListing("a.bin", "out.asm", FixedClock(Files)); });
        EXPECT_EQ(Error.ErrorCode(), 100) << ShrunkTo;
        EXPECT_STREQ(Error.what(), "Read beyond end of file");
        EXPECT_EQ(Error.FileName(), "a.bin");
        EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + ReferenceDbLines(CountingBytes(15)));
        EXPECT_EQ(Files.ReadCalls, 2);
        EXPECT_TRUE(Files.Removed.empty()) << "the window keeps a partial listing";
        EXPECT_TRUE(Files.SourceReleased);
        EXPECT_TRUE(Files.ListingReleased);
    }
}

TEST(WriteListingSteps, SourceOfUnknownSizeEndsAtItsFirstEmptyRead) {
    // Standard input: short reads are no end, and its size is never known.
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(15), RandomBytes(10, 9)};
    Files.SizeAnswers = {UnknownSize, UnknownSize, UnknownSize, UnknownSize};
    TProgressReports Reports;
    TListingEnvironment Environment = FixedClock(Files);
    Environment.Progress = RecordProgress(Reports);
    EXPECT_EQ(WriteListing("a.bin", "out.asm", Environment), TListingOutcome::Written);
    TBytes All = CountingBytes(15);
    const TBytes Rest = RandomBytes(10, 9);
    All.insert(All.end(), Rest.begin(), Rest.end());
    EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + ReferenceDbLines(All, {15, 10}));
    const TProgressReports Expected = {{15, UnknownSize}, {25, UnknownSize}, {25, UnknownSize}};
    EXPECT_EQ(Reports, Expected);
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
    EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + ReferenceDbLines(All, {15, 10}));
}

TEST(WriteListingSteps, StandardOutputIsWrittenAndLeftOpen) {
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(3)};
    const auto Output = Files.StandardOutput();
    WriteListing("a.bin", *Output, FixedClock(Files));
    EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + "\r\nDB 000h,001h,002h");
    EXPECT_FALSE(Files.ListingClosed);
    EXPECT_TRUE(Files.SourceClosed);
}

TEST(WriteListingSteps, SizesPast4GiBAreComparedWhole) {
    // A size answer 4 GiB past the bytes read: cut to 32 bits it would equal
    // them, and the conversion would end as complete before reading on. Read
    // whole, the source ends short of its size, which is a failure.
    const std::int64_t Size = (std::int64_t{1} << 32) + 25;
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(25)};
    Files.SizeAnswers = {Size, Size, Size};
    TProgressReports Reports;
    TListingEnvironment Environment = FixedClock(Files);
    Environment.Progress = RecordProgress(Reports);
    const EInOutError Error = RaisedBy([&] { WriteListing("a.bin", "out.asm", Environment); });
    EXPECT_EQ(Error.ErrorCode(), ErrorReadBeyondEnd);
    ASSERT_FALSE(Reports.empty());
    EXPECT_EQ(Reports.front(), std::make_pair(std::int64_t{25}, Size));
    EXPECT_EQ(Files.ReadCalls, 2) << "read on until the source gives no more";
    EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + ReferenceDbLines(CountingBytes(25)));
}

TEST(WriteListingSteps, WriteFailingPartWayStopsAllWriting) {
    // The listing is written on a thread of its own while the next read is
    // formatted; a write failing in any of the three reads' parts still ends
    // the conversion with its own error, and nothing after it is written.
    const TBytes Source = RandomBytes(600'000, 8);
    const std::string Full = Header("a.bin") + ReferenceDbLines(Source);
    for (const std::size_t Limit : {std::size_t{0}, std::size_t{1'400'000}, Full.size() - 1}) {
        TFakeFileSystem Files;
        Files.SourceReads = {Source};
        Files.FailingStep = TFakeFileSystem::TStep::Write;
        Files.FailingCode = 101;
        Files.WriteLimit = Limit;
        const EInOutError Error =
            RaisedBy([&] { WriteListing("a.bin", "out.asm", FixedClock(Files)); });
        EXPECT_EQ(Error.ErrorCode(), 101) << Limit;
        EXPECT_EQ(Error.FileName(), "out.asm") << Limit;
        EXPECT_EQ(Files.Listing.size(), Limit);
        EXPECT_SAME_TEXT(Files.Listing, Full.substr(0, Limit)) << Limit;
        EXPECT_TRUE(Files.SourceReleased);
        EXPECT_TRUE(Files.ListingReleased);
        EXPECT_TRUE(Files.Removed.empty());
    }
}

} // namespace
} // namespace dblist::test

// What a build may ask of a conversion: a name for the data, a part of the
// source, and a listing replaced whole or not at all.
#include "ListingTestSupport.h"

namespace dblist::test {
namespace {

// The DB lines of bytes with the name before the first "DB", and the line
// that gives the length after the last.
std::string NamedLines(const std::string& name, const TBytes& bytes) {
    std::string Lines = ReferenceDbLines(bytes);
    if (bytes.empty())
        Lines = "\r\n" + name + ":";
    else
        Lines.insert(2, name + " ");
    return Lines + "\r\n" + name + "_len EQU " + std::to_string(bytes.size()) + "\r\n";
}

TListingOptions Named(const std::string& name) {
    TListingOptions Options;
    Options.Name = name;
    return Options;
}

TListingOptions Sliced(std::int64_t offset, std::optional<std::int64_t> length) {
    TListingOptions Options;
    Options.Offset = offset;
    Options.Length = length;
    return Options;
}

using ListingOptionsTest = WriteListingTest;

TEST_F(ListingOptionsTest, NamedListings) {
    const struct {
        const char* What;
        TBytes Bytes;
        std::string Lines; // after the header
    } Cases[] = {
        {"empty source: a label alone", {}, "\r\ndata:\r\ndata_len EQU 0\r\n"},
        {"one byte", {0x41}, "\r\ndata DB 041h\r\ndata_len EQU 1\r\n"},
        {"a second line without the name", CountingBytes(11),
         "\r\ndata DB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h\r\nDB 00Ah"
         "\r\ndata_len EQU 11\r\n"},
    };
    for (const auto& Case : Cases) {
        WriteBytes(Path("a.bin"), Case.Bytes);
        WriteListing(File("a.bin"), File("out.asm"), FixedClock(), Named("data"));
        EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Header("a.bin") + Case.Lines) << Case.What;
    }
    // Past the first read, and to standard output.
    const TBytes Bytes = RandomBytes(600'001, 12);
    WriteBytes(Path("a.bin"), Bytes);
    TFakeFileSystem Files;
    const auto Output = Files.StandardOutput();
    WriteListing(File("a.bin"), *Output, FixedClock(), Named("_Big9"));
    EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + NamedLines("_Big9", Bytes));
}

TEST_F(ListingOptionsTest, SliceListsLikeAFileOfJustThoseBytes) {
    const TBytes Bytes = RandomBytes(8123, 13);
    WriteBytes(Path("a.bin"), Bytes);
    const struct {
        std::int64_t Offset;
        std::optional<std::int64_t> Length;
    } Cases[] = {
        {0, std::nullopt},
        {1, std::nullopt},
        {9, 11},
        {10, 10},
        {3999, 2},
        {4000, std::nullopt},
        {4001, 4000},
        {0, 4001},
        {8000, 200},
        {8122, 1},
        {0, 0},
        {8123, std::nullopt},
        {9000, 5},
        {1LL << 40, 1},
    };
    for (const auto& Case : Cases) {
        const std::size_t Begin =
            static_cast<std::size_t>(std::min<std::int64_t>(Case.Offset, 8123));
        const std::size_t End = static_cast<std::size_t>(std::min<std::int64_t>(
            8123, Case.Length ? static_cast<std::int64_t>(Begin) + *Case.Length : 8123));
        const TBytes Part(Bytes.begin() + static_cast<std::ptrdiff_t>(Begin),
                          Bytes.begin() + static_cast<std::ptrdiff_t>(End));
        WriteListing(File("a.bin"), File("out.asm"), FixedClock(),
                     Sliced(Case.Offset, Case.Length));
        EXPECT_SAME_TEXT(ReadText(Path("out.asm")), Header("a.bin") + ReferenceDbLines(Part))
            << "offset " << Case.Offset << ", length " << Case.Length.value_or(-1);
    }
}

TEST(ListingOptionsSteps, SliceOfAStreamAndOfAGrowingFile) {
    // A stream skips by reading; a slice without a length takes in what is
    // appended meanwhile, one with a length stops there.
    const TBytes First = CountingBytes(20), Appended = RandomBytes(10, 14);
    TBytes All = First;
    All.insert(All.end(), Appended.begin(), Appended.end());
    const struct {
        const char* What;
        std::vector<std::int64_t> SizeAnswers;
        std::optional<std::int64_t> Length;
        std::string Lines;
    } Cases[] = {
        {"stream",
         {UnknownSize, UnknownSize, UnknownSize},
         12,
         ReferenceDbLines(TBytes(All.begin() + 5, All.begin() + 17))},
        {"growing file",
         {25, 25},
         std::nullopt,
         ReferenceDbLines(TBytes(All.begin() + 5, All.end()), {15, 10})},
    };
    for (const auto& Case : Cases) {
        TFakeFileSystem Files;
        Files.SourceReads = {First, Appended};
        Files.SizeAnswers = Case.SizeAnswers;
        WriteListing("a.bin", "out.asm", FixedClock(Files), Sliced(5, Case.Length));
        EXPECT_SAME_TEXT(Files.Listing, Header("a.bin") + Case.Lines) << Case.What;
    }
}

TEST(ListingOptionsSteps, ListedSizeOfFilesPartsAndStreams) {
    const struct {
        const char* What;
        std::vector<std::int64_t> SizeAnswers;
        std::int64_t Offset;
        std::optional<std::int64_t> Length;
        std::int64_t Expected;
    } Cases[] = {
        {"file", {}, 0, std::nullopt, 300'000},
        {"part of a file", {}, 4000, 10, 10},
        {"offset past the end", {}, 400'000, std::nullopt, 0},
        {"stream, counted", {UnknownSize}, 0, std::nullopt, 300'000},
        {"part of a stream", {UnknownSize}, 299'990, 20, 10},
    };
    for (const auto& Case : Cases) {
        TFakeFileSystem Files;
        Files.SourceReads = {RandomBytes(300'000, 16)};
        Files.SizeAnswers = Case.SizeAnswers;
        EXPECT_EQ(ListedSize("a.bin", Sliced(Case.Offset, Case.Length), Files), Case.Expected)
            << Case.What;
        EXPECT_TRUE(Files.SourceClosed) << Case.What;
    }
}

TEST(ListingOptionsSteps, AReplacementTakesTheListingsPlaceOnlyWhenComplete) {
    // In the fake, closing the replacement is putting it in the listing's
    // place; removing a file by name is noted. Neither may happen after a
    // failure or a cancellation, whatever the step: the listing's name then
    // keeps the previous file.
    using TStep = TFakeFileSystem::TStep;
    const struct {
        const char* What;
        TStep Step;
        std::vector<std::int64_t> SizeAnswers;
        bool Cancelled;
    } Cases[] = {
        {"read", TStep::Read, {}, false},
        {"size", TStep::Size, {}, false},
        {"write", TStep::Write, {}, false},
        {"closing the source", TStep::CloseSource, {}, false},
        {"source shrank", TStep::None, {100, 100, 100}, false},
        {"cancelled", TStep::None, {100, 100, 100}, true},
    };
    for (const auto& Case : Cases) {
        TFakeFileSystem Files;
        Files.SourceReads = {CountingBytes(25)};
        Files.SizeAnswers = Case.SizeAnswers;
        Files.FailingStep = Case.Step;
        Files.FailingCode = 101;
        Files.WriteLimit = 70;
        TListingEnvironment Environment = FixedClock(Files);
        Environment.Progress = [&](std::int64_t, std::int64_t) { return !Case.Cancelled; };
        TListingOptions Options;
        Options.ReplaceWhole = true;
        if (Case.Cancelled) {
            EXPECT_EQ(WriteListing("a.bin", "out.asm", Environment, Options),
                      TListingOutcome::Cancelled);
        } else {
            EXPECT_THROW(WriteListing("a.bin", "out.asm", Environment, Options), EInOutError)
                << Case.What;
        }
        EXPECT_FALSE(Files.ListingClosed) << Case.What;
        EXPECT_TRUE(Files.ListingReleased) << Case.What;
        EXPECT_TRUE(Files.Removed.empty()) << Case.What;
    }
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(25)};
    TListingOptions Options;
    Options.ReplaceWhole = true;
    EXPECT_EQ(WriteListing("a.bin", "out.asm", FixedClock(Files), Options),
              TListingOutcome::Written);
    EXPECT_TRUE(Files.SourceClosed);
    EXPECT_TRUE(Files.ListingClosed);
    EXPECT_TRUE(Files.Removed.empty());
}

TEST(ListingOptionsSteps, StandardOutputIsNeverRemoved) {
    TFakeFileSystem Files;
    Files.SourceReads = {CountingBytes(25)};
    Files.FailingStep = TFakeFileSystem::TStep::Write;
    Files.FailingCode = 109;
    TListingOptions Options;
    Options.ReplaceWhole = true;
    const auto Output = Files.StandardOutput();
    EXPECT_THROW(WriteListing("a.bin", *Output, FixedClock(Files), Options), EInOutError);
    EXPECT_TRUE(Files.Removed.empty());
}

TEST_F(ListingOptionsTest, RefusedListingIsNeverRemoved) {
    // The listing that names the source is the source: it must survive.
    const TBytes Source = RandomBytes(1000, 15);
    WriteBytes(Path("a.bin"), Source);
    TListingOptions Options;
    Options.ReplaceWhole = true;
    EXPECT_THROW(WriteListing(File("a.bin"), File("a.bin"), FixedClock(), Options), EInOutError);
    EXPECT_EQ(ReadBytes(Path("a.bin")), Source);
    EXPECT_FALSE(std::filesystem::exists(PathFrom(ListingReplacementPath(File("a.bin")))));
}

#ifndef _WIN32
TEST_F(ListingOptionsTest, DevicesAreWrittenAsTheyAre) {
    // A full device, reached by its name and through a link: written
    // directly, with no file of its own beside it; the write fails, and
    // neither the device nor the link goes.
    WriteBytes(Path("a.bin"), CountingBytes(25));
    std::filesystem::create_symlink("/dev/full", Path("link.asm"));
    TListingOptions Options;
    Options.ReplaceWhole = true;
    for (const std::string& Listing : {std::string("/dev/full"), File("link.asm")}) {
        const EInOutError Error =
            RaisedBy([&] { WriteListing(File("a.bin"), Listing, FixedClock(), Options); });
        EXPECT_EQ(Error.ErrorCode(), 101) << Listing;
        EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(Listing))) << Listing;
        EXPECT_FALSE(std::filesystem::exists(ListingReplacementPath(Listing))) << Listing;
    }
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}
#endif

} // namespace
} // namespace dblist::test

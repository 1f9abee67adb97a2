// A listing replaced whole or not at all, on the machine's own file system:
// until the new listing is complete its name holds the previous file (or
// nothing), and no file of the conversion's own stays beside it.
#include "ListingTestSupport.h"

namespace dblist::test {
namespace {

const std::string OldListing = "the listing of yesterday\r\n";
const std::string NoFile = "(no file)";

TListingOptions Whole() {
    TListingOptions Options;
    Options.ReplaceWhole = true;
    return Options;
}

class ListingReplaceTest : public WriteListingTest {
  protected:
    void WriteText(const std::string& name, const std::string& text) {
        WriteBytes(Path(name), TBytes(text.begin(), text.end()));
    }
    bool PartLeft(const std::string& listing) const {
        return std::filesystem::exists(PathFrom(ListingReplacementPath(File(listing))));
    }
    // What the listing's name holds: its text, or NoFile.
    std::string Held(const std::string& listing) const {
        return std::filesystem::exists(Path(listing)) ? ReadText(Path(listing)) : NoFile;
    }
};

TEST_F(ListingReplaceTest, TheNameHoldsThePreviousFileOrTheCompleteListing) {
    const TBytes Source = RandomBytes(600'000, 41); // three reads
    const std::string Complete = Header("a.bin") + ReferenceDbLines(Source);
    enum class TEnd { Completes, Cancelled, SourceShrinks };
    const struct {
        const char* What;
        std::string Before;
        TEnd End;
    } Cases[] = {
        {"replaced", OldListing, TEnd::Completes},
        {"made", NoFile, TEnd::Completes},
        {"replacement cancelled", OldListing, TEnd::Cancelled},
        {"new listing cancelled", NoFile, TEnd::Cancelled},
        {"replacement failed", OldListing, TEnd::SourceShrinks},
        {"new listing failed", NoFile, TEnd::SourceShrinks},
    };
    for (const auto& Case : Cases) {
        WriteBytes(Path("a.bin"), Source);
        std::filesystem::remove(Path("out.asm"));
        if (Case.Before != NoFile)
            WriteText("out.asm", Case.Before);
        TListingEnvironment Environment = FixedClock();
        int Reads = 0;
        // After every read, while the listing is being written.
        Environment.Progress = [&](std::int64_t, std::int64_t) {
            EXPECT_SAME_TEXT(Held("out.asm"), Case.Before) << Case.What << ", read " << Reads;
            EXPECT_TRUE(PartLeft("out.asm")) << Case.What << ": where is the listing written?";
            if (++Reads == 2 && Case.End == TEnd::SourceShrinks)
                std::filesystem::resize_file(Path("a.bin"), 0);
            return Reads < 2 || Case.End != TEnd::Cancelled;
        };
        if (Case.End == TEnd::SourceShrinks) {
            const EInOutError Error = RaisedBy(
                [&] { WriteListing(File("a.bin"), File("out.asm"), Environment, Whole()); });
            EXPECT_EQ(Error.ErrorCode(), ErrorReadBeyondEnd) << Case.What;
        } else {
            EXPECT_EQ(WriteListing(File("a.bin"), File("out.asm"), Environment, Whole()),
                      Case.End == TEnd::Completes ? TListingOutcome::Written
                                                  : TListingOutcome::Cancelled)
                << Case.What;
        }
        EXPECT_SAME_TEXT(Held("out.asm"), Case.End == TEnd::Completes ? Complete : Case.Before)
            << Case.What;
        EXPECT_FALSE(PartLeft("out.asm")) << Case.What;
    }
}

TEST_F(ListingReplaceTest, RefusedListingsAreLeftAsTheyWere) {
    WriteBytes(Path("a.bin"), CountingBytes(25));
    WriteText("out.asm", OldListing);
    // The listing is the source: refused after the replacement was begun.
    EXPECT_EQ(RaisedBy([&] {
                  WriteListing(File("a.bin"), File("a.bin"), FixedClock(), Whole());
              }).ErrorCode(),
              ErrorSharingViolation);
    EXPECT_EQ(ReadBytes(Path("a.bin")), CountingBytes(25));
    EXPECT_FALSE(PartLeft("a.bin"));
    // A source that cannot be opened: nothing is begun.
    EXPECT_EQ(RaisedBy([&] {
                  WriteListing(File("none.bin"), File("out.asm"), FixedClock(), Whole());
              }).ErrorCode(),
              ErrorFileNotFound);
    EXPECT_SAME_TEXT(Held("out.asm"), OldListing);
    EXPECT_FALSE(PartLeft("out.asm"));
}

TEST_F(ListingReplaceTest, ASecondConversionIntoTheListingIsRefusedUntilTheFirstEnds) {
    WriteBytes(Path("a.bin"), CountingBytes(25));
    const std::string Complete = Header("a.bin") + ReferenceDbLines(CountingBytes(25));
    for (const bool Existed : {true, false}) {
        std::filesystem::remove(Path("out.asm"));
        if (Existed)
            WriteText("out.asm", OldListing);
        const std::string Before = Held("out.asm");
        auto First = HostFileSystem().OpenListingReplacement(File("out.asm"));
        const auto Refused = [&](const TListingOptions& options) {
            return RaisedBy([&] {
                       WriteListing(File("a.bin"), File("out.asm"), FixedClock(), options);
                   }).ErrorCode() == ErrorSharingViolation;
        };
        EXPECT_TRUE(Refused(Whole())) << "existed: " << Existed;
        // The window writes in place, which an existing listing's lock
        // refuses.
        if (Existed) {
            EXPECT_TRUE(Refused({}));
        }
        EXPECT_SAME_TEXT(Held("out.asm"), Before);

        First.reset();
        EXPECT_SAME_TEXT(Held("out.asm"), Before) << "abandoned";
        EXPECT_FALSE(PartLeft("out.asm"));
        WriteListing(File("a.bin"), File("out.asm"), FixedClock(), Whole());
        EXPECT_SAME_TEXT(Held("out.asm"), Complete);
    }
}

TEST_F(ListingReplaceTest, ReplacementsOfTwoListingsAtOnce) {
    // One after the other, and one while the other is under way: each ends
    // as it would alone, in either order.
    WriteBytes(Path("a.bin"), CountingBytes(25));
    const std::string Complete = Header("a.bin") + ReferenceDbLines(CountingBytes(25));
    for (const bool FirstCompletes : {true, false}) {
        WriteText("one.asm", OldListing);
        WriteText("two.asm", OldListing);
        auto First = HostFileSystem().OpenListingReplacement(File("one.asm"));
        First->Write({Complete.data(), Complete.size()});
        WriteListing(File("a.bin"), File("two.asm"), FixedClock(), Whole());
        if (FirstCompletes)
            First->Close();
        First.reset();
        EXPECT_SAME_TEXT(Held("one.asm"), FirstCompletes ? Complete : OldListing);
        EXPECT_SAME_TEXT(Held("two.asm"), Complete);
        EXPECT_FALSE(PartLeft("one.asm"));
        EXPECT_FALSE(PartLeft("two.asm"));
    }
}

TEST_F(ListingReplaceTest, WhatAKilledConversionLeftIsClearedByTheNext) {
    WriteBytes(Path("a.bin"), CountingBytes(25));
    WriteText("out.asm", OldListing);
    WriteBytes(PathFrom(ListingReplacementPath(File("out.asm"))), RandomBytes(5000, 42));
    WriteListing(File("a.bin"), File("out.asm"), FixedClock(), Whole());
    EXPECT_SAME_TEXT(Held("out.asm"), Header("a.bin") + ReferenceDbLines(CountingBytes(25)));
    EXPECT_FALSE(PartLeft("out.asm"));
}

TEST(ListingReplacementPath, BesideTheListingWithinTheLongestName) {
    const std::string Long(250, 'x');
    std::string Chinese(80, 'y');
    for (int Count = 0; Count < 30; ++Count)
        Chinese += "名字"; // three bytes each in UTF-8
    Chinese += ".asm";
    const struct {
        std::string Listing, Replacement;
    } Cases[] = {
        {"out.asm", "out.asm.dblist-part"},
#ifdef _WIN32
        {"C:\\dir\\out.asm", "C:\\dir\\out.asm.dblist-part"},
        {"C:/dir/out.asm", "C:/dir/out.asm.dblist-part"},
        {"C:out.asm", "C:out.asm.dblist-part"},
#else
        {"/dir/a\\b:c.asm", "/dir/a\\b:c.asm.dblist-part"},
#endif
        {"dir/" + std::string(243, 'x'), "dir/" + std::string(243, 'x') + ".dblist-part"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ListingReplacementPath(Case.Listing), Case.Replacement);

    // Longer names keep their start and as many whole characters as fit.
    for (const std::string& Name : {Long, Long + "y", Chinese}) {
        const std::string Replacement = ListingReplacementPath("dir/" + Name);
        EXPECT_EQ(Replacement.substr(0, 4), "dir/") << Name;
        const std::string File = Replacement.substr(4);
        EXPECT_LE(File.size(), 255u) << Name;
        EXPECT_TRUE(File.ends_with(ListingReplacementSuffix)) << Name;
        EXPECT_EQ(File.substr(0, 100), Name.substr(0, 100)) << Name;
        const std::size_t Digest = File.rfind('~');
        ASSERT_NE(Digest, std::string::npos) << Name;
        EXPECT_EQ(Name.compare(0, Digest, File, 0, Digest), 0) << Name;
        EXPECT_NE(static_cast<unsigned char>(Name[Digest]) & 0xC0, 0x80)
            << "cut within a character";
    }
    EXPECT_NE(ListingReplacementPath(Long + "a"), ListingReplacementPath(Long + "b"));
}

#ifndef _WIN32
TEST_F(ListingReplaceTest, ListingsWithTheLongestNamesAreReplaced) {
    WriteBytes(Path("a.bin"), {1});
    for (const std::size_t Length : {243u, 244u, 255u}) {
        const std::string Name(Length, 'n');
        WriteText(Name, OldListing);
        WriteListing(File("a.bin"), File(Name), FixedClock(), Whole());
        EXPECT_SAME_TEXT(Held(Name), Header("a.bin") + "\r\nDB 001h") << Length;
        EXPECT_FALSE(PartLeft(Name)) << Length;
    }
}
#endif

} // namespace
} // namespace dblist::test

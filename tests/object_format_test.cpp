// Objects written directly: --info's size is the object's, and an object's
// header never disagrees with its data, however the source changes while
// it is read.
#include "EInOutError.h"
#include "FakeFileSystem.h"
#include "ListingTestSupport.h"
#include "ListingText.h"
#include "ObjectTargets.h"

#include <gtest/gtest.h>

namespace dblist::test {
namespace {

TListingOptions ObjectOptions(std::string_view target, std::size_t alignment) {
    TListingOptions Options;
    Options.Format.Format = TOutputFormat::Object;
    Options.Format.Alignment = alignment;
    Options.Target = target;
    Options.Name = "logo";
    return Options;
}

TEST(ObjectFormat, WrittenSizeIsTheObjectsForEveryTarget) {
    for (const TObjectTarget& Target : ObjectTargets())
        for (const std::size_t Size : {0, 1, 13, 4097})
            for (const std::size_t Alignment : {1, 16, 4096}) {
                TFakeFileSystem Files;
                Files.SourceReads = {RandomBytes(Size, 7)};
                const TListingOptions Options = ObjectOptions(Target.Name, Alignment);
                WriteListing("a.bin", "out.o", FixedClock(Files), Options);
                EXPECT_EQ(static_cast<std::int64_t>(Files.Listing.size()),
                          WrittenListingSize("a.bin", static_cast<std::int64_t>(Size),
                                             FixedClock(Files), Options))
                    << Target.Name << ", " << Size << " bytes aligned to " << Alignment;
            }
}

TEST(ObjectFormat, ASourceThatChangesWhileReadWritesNoObject) {
    const struct {
        const char* What;
        std::vector<TBytes> Reads;
        std::vector<std::int64_t> SizeAnswers;
    } Cases[] = {
        // The size asked before the listing is opened and the one the
        // headers hold, then what it is once read.
        {"grown", {CountingBytes(20), CountingBytes(10)}, {20, 20, 30, 30}},
        {"shrunk", {CountingBytes(20)}, {30, 30, 20}},
        {"emptied", {}, {30, 30, 0}},
    };
    for (const auto& Case : Cases) {
        TFakeFileSystem Files;
        Files.SourceReads = Case.Reads;
        Files.SizeAnswers = Case.SizeAnswers;
        TListingOptions Options = ObjectOptions("x86_64-linux-gnu", 16);
        Options.ReplaceWhole = true;
        Options.Snapshot = true;
        try {
            WriteListing("a.bin", "out.o", FixedClock(Files), Options);
            ADD_FAILURE() << Case.What << ": an object was written";
        } catch (const EInOutError& Error) {
            EXPECT_NE(std::string(Error.what()).find(SourceChangedText), std::string::npos)
                << Case.What << ": " << Error.what();
        }
        EXPECT_FALSE(Files.ListingClosed) << Case.What << ": the replacement was put in place";
    }
}

} // namespace
} // namespace dblist::test

// Objects written directly: --info's size is the object's, and an object's
// header never disagrees with its data, however the source changes while
// it is read.
#include "EInOutError.h"
#include "FakeFileSystem.h"
#include "FormatTable.h"
#include "ListingTestSupport.h"
#include "ListingText.h"
#include "ObjectTargets.h"
#include "Process.h"

#include <fstream>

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

// A 64-bit ELF object holds data past 4 GiB with a 64-bit length: its
// headers and end around a hole of 5 GiB, as nm reads them, and the length
// itself after the data. An object with 32-bit offsets refuses it.
using ObjectFormatFile = TScratchTest;

TEST_F(ObjectFormatFile, A64BitElfObjectPast4GiBHoldsA64BitLength) {
#ifndef DBLIST_NM
    GTEST_SKIP() << "nm is not known to this build";
#else
    constexpr std::int64_t Total = std::int64_t{5} << 30;
    TFormatInputs Inputs;
    Inputs.SourceName = "a.bin";
    Inputs.DataName = "logo";
    Inputs.Choice.Format = TOutputFormat::Object;
    Inputs.Target = "x86_64-linux-gnu";
    Inputs.Total = Total;
    const TListingFormat Format = ListingFormatFor(Inputs);
    const std::string End = Format.End(Total);
    std::string Length(8, '\0');
    for (int Byte = 0; Byte < 8; ++Byte)
        Length[Byte] = static_cast<char>(Total >> (8 * Byte) & 0xFF);
    EXPECT_EQ(End.substr(0, 8), Length) << "the length, little-endian, just past the data";
    const std::filesystem::path Object = Path("big.o");
    {
        std::ofstream Out(Object, std::ios::binary);
        Out << Format.Start;
        Out.seekp(static_cast<std::streamoff>(Format.Start.size() + Total));
        Out << End;
    }
    const TProcessResult Symbols =
        RunProgram(DBLIST_NM, {"-S", "--radix=d", Object.string()}, Folder);
    ASSERT_EQ(Symbols.ExitCode, 0) << Symbols.Err;
    EXPECT_NE(Symbols.Out.find("0000000000000000 0000005368709120 R logo\n"), std::string::npos)
        << Symbols.Out;
    EXPECT_NE(Symbols.Out.find("0000005368709120 0000000000000008 R logo_len\n"), std::string::npos)
        << Symbols.Out;
    EXPECT_NE(Symbols.Out.find("0000005368709120 R logo_end\n"), std::string::npos) << Symbols.Out;
    Inputs.Target = "x86_64-w64-mingw32";
    const EInOutError Error = RaisedBy([&] { ListingFormatFor(Inputs); });
    EXPECT_EQ(Error.ErrorCode(), ErrorFileTooLarge);
    EXPECT_NE(std::string(Error.what()).find("its offsets are 32-bit"), std::string::npos)
        << Error.what();
#endif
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

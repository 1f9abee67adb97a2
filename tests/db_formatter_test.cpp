// The DB formatters: every one this processor runs gives the reference's
// text, and which of them a processor gets.
#include "DbFormatter.h"
#include "LineFormatter.h"
#include "Listing.h"
#include "TestSupport.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace dblist {

// A formatter shows as its name in the tests' names, which CTest takes
// whole: its bytes would hold pointers that change from run to run.
void PrintTo(const TDbFormatter& formatter, std::ostream* out) {
    *out << formatter.Name;
}

namespace test {
namespace {

// Every formatter this processor runs must give the same text: each is held
// to the plain reference and to a few lines written out by hand.
class FormatDbBlockTest : public ::testing::TestWithParam<TDbFormatter> {
  protected:
    // Formats block with the formatter under test, checking that it wrote no
    // further than the slack it may use.
    std::string Format(const TBytes& block) {
        const std::size_t Expected = FormattedDbBlockSize(block.size());
        constexpr std::size_t Guard = 32;
        std::string Text(Expected + DbFormatterSlack + Guard, '~');
        const std::size_t Length = GetParam().Format(block.data(), block.size(), Text.data());
        EXPECT_EQ(Length, Expected) << block.size() << " bytes";
        EXPECT_EQ(Text.substr(Expected + DbFormatterSlack), std::string(Guard, '~'))
            << "written past the slack for " << block.size() << " bytes";
        return Text.substr(0, Length);
    }
};

TEST_P(FormatDbBlockTest, GoldenLines) {
    const struct {
        TBytes Bytes;
        std::string Lines;
    } Cases[] = {
        {{}, ""},
        {{0x41}, "\r\nDB 041h"},
        {CountingBytes(10), "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h"},
        {CountingBytes(12),
         "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h\r\nDB 00Ah,00Bh"},
        {{0, 10, 255, 0xAB, 0x7F, 0x80, 0x0F, 0xF0, 0x99, 0x5A, 0xC3},
         "\r\nDB 000h,00Ah,0FFh,0ABh,07Fh,080h,00Fh,0F0h,099h,05Ah\r\nDB 0C3h"},
    };
    for (const auto& Case : Cases)
        EXPECT_SAME_TEXT(Format(Case.Bytes), Case.Lines) << Case.Bytes.size() << " bytes";
}

TEST_P(FormatDbBlockTest, RandomBlocksOfEveryLengthMatchTheReference) {
    // Every length from an empty block to a full one, each block in a buffer
    // of its own size, starting at a different place in the random bytes.
    // The text of a block's first bytes is the start of the whole block's.
    const TBytes Source = RandomBytes(ListingBlockSize + 16, 11);
    std::vector<std::string> References;
    for (std::size_t Start = 0; Start < 16; ++Start)
        References.push_back(ReferenceDbLines(
            TBytes(Source.begin() + static_cast<std::ptrdiff_t>(Start),
                   Source.begin() + static_cast<std::ptrdiff_t>(Start + ListingBlockSize))));
    for (std::size_t Count = 0; Count <= ListingBlockSize; ++Count) {
        const std::size_t Start = Count % 16;
        const auto From = Source.begin() + static_cast<std::ptrdiff_t>(Start);
        const TBytes Block(From, From + static_cast<std::ptrdiff_t>(Count));
        ASSERT_SAME_TEXT(Format(Block), References[Start].substr(0, FormattedDbBlockSize(Count)))
            << Count << " bytes from " << Start;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFormatter, FormatDbBlockTest,
                         ::testing::ValuesIn(AvailableDbFormatters().begin(),
                                             AvailableDbFormatters().end()),
                         [](const auto& formatter) { return std::string(formatter.param.Name); });

// The text written past the cache: the same as FormatDbBlock's, at every
// alignment of its start (the streaming stores need 16-byte alignment, the
// ends are written plainly), for lengths around its pieces' edges, and
// nothing before it or past the slack.
TEST(FormatDbBlockUncached, SameTextAtEveryAlignmentNothingPastTheSlack) {
    const TBytes Source = RandomBytes(3 * ListingBlockSize + 7, 17);
    const std::size_t Counts[] = {0,    1,    3,    9,    10,   11,   99,           1999,
                                  2000, 2001, 2010, 4000, 4001, 6007, Source.size()};
    constexpr std::size_t Guard = 80;
    for (const std::size_t Count : Counts) {
        const TBytes Block(Source.begin(), Source.begin() + static_cast<std::ptrdiff_t>(Count));
        const std::string Expected = ReferenceDbLines(Block);
        for (std::size_t Offset = 0; Offset < 17; ++Offset) {
            std::string Text(Offset + Expected.size() + DbFormatterSlack + Guard, '~');
            const std::size_t Length =
                FormatDbBlockUncached(Block.data(), Count, Text.data() + Offset);
            FinishUncachedText();
            ASSERT_SAME_TEXT(Text.substr(Offset, Length), Expected)
                << Count << " bytes at " << Offset;
            ASSERT_EQ(Text.substr(0, Offset) + Text.substr(Offset + Length + DbFormatterSlack),
                      std::string(Offset + Guard, '~'))
                << "written outside the text and its slack: " << Count << " bytes at " << Offset;
        }
    }
}

// Which formatters a processor runs, by the instruction sets it offers:
// each vector formatter needs all that it uses, and the fastest is chosen.
TEST(DbFormattersFor, EachNeedsEveryInstructionSetItUses) {
    using TNames = std::vector<std::string>;
    const TProcessorFeatures Avx2 = {.Ssse3 = true, .Avx2 = true};
    TProcessorFeatures Avx512Bw = Avx2, Avx512F = Avx2, Avx512Vbmi = Avx2;
    Avx512F.Avx512F = true;
    Avx512Bw.Avx512F = Avx512Bw.Avx512Bw = true;
    Avx512Vbmi.Avx512F = Avx512Vbmi.Avx512Bw = Avx512Vbmi.Avx512Vbmi = true;
    const struct {
        const char* What;
        TProcessorFeatures Features;
        TNames Formatters;
    } Cases[] = {
        {"nothing: the portable one", {}, {"table"}},
        {"SSSE3 alone", {.Ssse3 = true}, {"table", "ssse3"}},
        {"AVX2 without AVX-512", Avx2, {"table", "ssse3", "avx2"}},
        {"AVX-512F without BW (Knights Landing)", Avx512F, {"table", "ssse3", "avx2"}},
        {"AVX-512BW without VBMI (Skylake-X)", Avx512Bw, {"table", "ssse3", "avx2"}},
        {"AVX-512 VBMI (Ice Lake)", Avx512Vbmi, {"table", "ssse3", "avx2", "avx512vbmi"}},
        {"AVX2 without SSSE3: each is chosen on its own", {.Avx2 = true}, {"table", "avx2"}},
    };
    for (const auto& Case : Cases) {
        TNames Names;
        for (const TDbFormatter& Formatter : DbFormattersFor(Case.Features))
            Names.emplace_back(Formatter.Name);
        // A build without the vector formatters has the portable one alone.
        EXPECT_EQ(Names, X86VectorFormattersBuilt ? Case.Formatters : TNames{"table"}) << Case.What;
    }
}

// The features this program finds are those the compiler's run-time
// library finds, flag by flag, here and under each emulated processor.
TEST(HostProcessorFeatures, AgreeWithTheCompilersRunTime) {
#ifdef DBLIST_X86_VECTOR_FORMATTERS
    __builtin_cpu_init();
    const TProcessorFeatures Host = HostProcessorFeatures();
    EXPECT_EQ(Host.Ssse3, __builtin_cpu_supports("ssse3") != 0);
    EXPECT_EQ(Host.Avx2, __builtin_cpu_supports("avx2") != 0);
    EXPECT_EQ(Host.Avx512F, __builtin_cpu_supports("avx512f") != 0);
    EXPECT_EQ(Host.Avx512Bw, __builtin_cpu_supports("avx512bw") != 0);
    EXPECT_EQ(Host.Avx512Vbmi, __builtin_cpu_supports("avx512vbmi") != 0);
#else
    const TProcessorFeatures Host = HostProcessorFeatures();
    EXPECT_FALSE(Host.Ssse3 || Host.Avx2 || Host.Avx512F || Host.Avx512Bw || Host.Avx512Vbmi);
#endif
}

// The formatter this processor should get: the one a run under an emulated
// processor is told of, or else the one its flags give, as the kernel lists
// them. Empty where neither is known.
std::string ExpectedFormatter() {
    if (const char* Named = std::getenv("DBLIST_EXPECTED_DB_FORMATTER"))
        return Named;
    std::ifstream CpuInfo("/proc/cpuinfo");
    for (std::string Line; std::getline(CpuInfo, Line);) {
        if (!Line.starts_with("flags"))
            continue;
        TProcessorFeatures Features;
        std::istringstream Words(Line.substr(Line.find(':') + 1));
        for (std::string Word; Words >> Word;) {
            Features.Ssse3 |= Word == "ssse3";
            Features.Avx2 |= Word == "avx2";
            Features.Avx512F |= Word == "avx512f";
            Features.Avx512Bw |= Word == "avx512bw";
            Features.Avx512Vbmi |= Word == "avx512vbmi";
        }
        return DbFormattersFor(Features).back().Name;
    }
    return {};
}

// FormatDbBlock uses the fastest formatter this processor has, and the
// other formats' lines the kernel of the same instruction set.
TEST(DbFormatterChoice, TheFastestThisProcessorRuns) {
    const std::string Expected = ExpectedFormatter();
    if (Expected.empty())
        GTEST_SKIP() << "neither DBLIST_EXPECTED_DB_FORMATTER nor /proc/cpuinfo says";
    EXPECT_EQ(AvailableDbFormatters().back().Name, Expected);
    EXPECT_STREQ(AvailableDbFormatters().front().Name, "table");
    EXPECT_EQ(TLineFormatter(CLines, 12).KernelName(), Expected);
}

} // namespace
} // namespace test
} // namespace dblist

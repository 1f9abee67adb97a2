// The data lines of every output format: each kernel this processor runs,
// for every column count, length and alignment that crosses its edges, held
// to a plain reference written position by position.
#include "DbFormatter.h"
#include "LineFormatter.h"
#include "ListingTestSupport.h"

#include <algorithm>
#include <stdexcept>

namespace dblist::test {
namespace {

struct TNamedSpelling {
    const char* Name;
    TLineSpelling Spelling;
};

// Numbers whose first line, of numbers or of the short end, begins with a
// name, as in the MASM module.
constexpr TLineSpelling NamedBytes{"name DB ", "DB ", "0", "h", ",", "\r\n", "", true};
constexpr TLineSpelling NamedNumbers{
    "name DQ ", "DQ ", "0", "h", ",", "\r\n", "", true, TLineDigits::Hex, 8, &NamedBytes};

// A short end in decimal, after numbers of several bytes.
constexpr TLineSpelling DecimalBytes{
    "db ", "db ", "", "", ",", "\r\n", "", true, TLineDigits::Decimal};

// The formats' own spellings, and two at the edges of the limits: the
// shortest entry, and the longest pieces with a first line of any length.
const TNamedSpelling Spellings[] = {
    {"db", DbLines},
    {"module", ModuleLines},
    {"gas", GasLines},
    {"c", CLines},
    {"c strings", CStringLines},
    {"nasm quads", NasmQuadLines},
    {"masm quads", MasmQuadLines},
    {"named quads", NamedNumbers},
    // Words of each width and order, a short end padded to one more.
    {"c words of 16 bits, big-endian",
     {"  ", ",\n  ", "0x", "", ", ", "", "\n", false, TLineDigits::Hex, 2, nullptr, true}},
    {"nasm words of 16 bits", {"dw ", "dw ", "0x", "", ",", "\r\n", "", true, TLineDigits::Hex, 2}},
    {"masm words of 32 bits, big-endian",
     {"DD ", "DD ", "0", "h", ",", "\r\n", "", true, TLineDigits::Hex, 4, nullptr, true}},
    {"c words of 32 bits", {"  ", ",\n  ", "0x", "", ", ", "", "\n", false, TLineDigits::Hex, 4}},
    {"gas words of 64 bits, big-endian",
     {"\t.quad ", "\t.quad ", "0x", "", ",", "\n", "", false, TLineDigits::Hex, 8, nullptr, true}},
    {"c words of 64 bits", {"  ", ",\n  ", "0x", "", ", ", "", "\n", false, TLineDigits::Hex, 8}},
    {"words of 32 bits, a decimal short end",
     {"dd ", "dd ", "0x", "", ",", "\r\n", "", true, TLineDigits::Hex, 4, &DecimalBytes, true}},
    {"tightest", {"", "", "", ";", "", "", "|", false}},
    {"widest",
     {"a first line that begins with a long name ", "<sixteen chars!>", "<prefix10>", "]", ",,,",
      "</end sixteen!!>", "", true}},
    // Spellings of the user's own: digits without affixes, which the vector
    // kernels take from three characters an entry; decimal; and the digits
    // of varying width, which only the table writes.
    {"bare hex", {"", "", "", "", ",", "\n", "", true}},
    {"hex digits alone", {"", "", "", "", "", "\n", "", true}},
    {"padded decimal", {"db ", "db ", "", "", ",", "\n", "", false, TLineDigits::PaddedDecimal}},
    {"decimal", {"first .byte ", "\t.byte ", "", "", ",", "\n", "", false, TLineDigits::Decimal}},
    {"short hex", {"", "  .byt ", "$", "", ", ", "\r\n", "", true, TLineDigits::ShortHex}},
    {"short octal", {"", "", "0", "", ",", "\n", "\n", false, TLineDigits::ShortOctal}},
    {"widest decimal",
     {"a first line that begins with a long name ", "<sixteen chars!>", "<prefix9>", "]", ",,,",
      "</end sixteen!!>", "", true, TLineDigits::Decimal}},
};

// The text of count bytes as TextSize gives it: exact, or where digits vary
// in width the most, which the text may fall short of.
void ExpectTextSize(const TLineFormatter& formatter, std::size_t count, std::size_t written) {
    const std::int64_t Size = formatter.TextSize(static_cast<std::int64_t>(count));
    if (formatter.SizesAreExact())
        EXPECT_EQ(Size, static_cast<std::int64_t>(written)) << count << " bytes";
    else
        EXPECT_GE(Size, static_cast<std::int64_t>(written)) << count << " bytes";
}

// A formatter for each kernel this processor runs, portable one first.
std::vector<TLineFormatter> EveryKernel(const TLineSpelling& spelling, std::size_t columns) {
    std::vector<TLineFormatter> Formatters;
    for (const TProcessorFeatures& Level : LineKernelLevels())
        Formatters.emplace_back(spelling, columns, Level);
    return Formatters;
}

enum class TWay { Cached, Uncached };

// Formats the block placed blockOffset bytes into a buffer that ends with
// it, into a text textOffset characters past a guard, and checks the length
// against BlockTextSize and that nothing before the text or past the slack
// changed. Returns the text.
std::string FormatGuarded(const TLineFormatter& formatter, const TBytes& block,
                          std::size_t blockOffset, TBlockPlace place, std::size_t textOffset,
                          TWay way = TWay::Cached) {
    TBytes Placed(blockOffset, 0xEE);
    Placed.insert(Placed.end(), block.begin(), block.end());
    const std::uint8_t* const From = Placed.data() + blockOffset;
    const std::size_t Expected = formatter.BlockTextSize(block.size(), place);
    constexpr std::size_t Guard = 80;
    const std::size_t Start = Guard + textOffset, End = Start + Expected + LineFormatterSlack;
    std::string Buffer(End + Guard, '~');
    const std::size_t Length =
        way == TWay::Cached
            ? formatter.Format(From, block.size(), place, Buffer.data() + Start)
            : formatter.FormatUncached(From, block.size(), place, Buffer.data() + Start);
    if (way == TWay::Uncached)
        FinishUncachedText();
    if (formatter.SizesAreExact())
        EXPECT_EQ(Length, Expected) << block.size() << " bytes";
    else
        EXPECT_LE(Length, Expected) << block.size() << " bytes";
    const auto Untouched = [&Buffer](std::size_t from, std::size_t to) {
        return std::all_of(Buffer.begin() + static_cast<std::ptrdiff_t>(from),
                           Buffer.begin() + static_cast<std::ptrdiff_t>(to),
                           [](char c) { return c == '~'; });
    };
    EXPECT_TRUE(Untouched(0, Start) && Untouched(End, Buffer.size()))
        << "written before the text or past the slack: " << block.size() << " bytes at "
        << textOffset;
    return Buffer.substr(Start, Length);
}

TEST(LineFormatter, GoldenLines) {
    const struct {
        TLineSpelling Spelling;
        std::size_t Columns;
        TBytes Bytes;
        std::string Text;
    } Cases[] = {
        {DbLines, 10, CountingBytes(12),
         "\r\nDB 000h,001h,002h,003h,004h,005h,006h,007h,008h,009h\r\nDB 00Ah,00Bh"},
        {DbLines, 3, {0xAB, 0xFF, 0x7F, 0x80}, "\r\nDB 0ABh,0FFh,07Fh\r\nDB 080h"},
        {ModuleLines, 2, {0, 1, 2}, "DB 000h,001h\r\nDB 002h\r\n"},
        {ModuleLines, 2, {}, ""},
        {CLines, 2, {0, 1, 2}, "  0x00, 0x01,\n  0x02\n"},
        {CLines, 12, CountingBytes(13),
         "  0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b,\n"
         "  0x0c\n"},
        {CLines, 1, {0xFE}, "  0xfe\n"},
        {CLines, 4, {}, ""},
        {CStringLines, 3, {0x00, 0x9A, 0xFF, 0x41}, "  \"\\x00\\x9a\\xff\"\n  \"\\x41\"\n"},
        {GasLines,
         4,
         {0, 7, 8, 0xFF, 0x5C},
         "\t.ascii \"\\000\\007\\010\\377\"\n\t.ascii \"\\134\"\n"},
        // The numbers little-endian, the short end a line of bytes.
        {NasmQuadLines, 16, CountingBytes(19),
         "dq 0x0706050403020100,0x0F0E0D0C0B0A0908\r\ndb 0x10,0x11,0x12\r\n"},
        {NasmQuadLines, 8, {0xFE, 0xFF}, "db 0xFE,0xFF\r\n"},
        {MasmQuadLines,
         8,
         {0xEF, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0xA1, 0x00},
         "DQ 0A123456789ABCDEFh\r\nDB 000h\r\n"},
        {MasmQuadLines, 16, CountingBytes(8), "DQ 00706050403020100h\r\n"},
        // The spellings of printf's %02X, %03u, %03o with affixes of the
        // user's own, and digits with no affix at all.
        {{".byte ", ".byte ", "$", "", ",", "\n", "", true},
         3,
         {0, 0x1F, 0xFF, 0x80},
         ".byte $00,$1F,$FF\n.byte $80\n"},
        {{"db ", "db ", "", "", ",", "\n", "", false, TLineDigits::PaddedDecimal},
         3,
         {0, 42, 255, 7},
         "db 000,042,255\ndb 007\n"},
        {{"", "", "", "o", " ", "\n", "", false, TLineDigits::Octal},
         2,
         {8, 0377, 1},
         "010o 377o\n001o\n"},
        {{"", "", "", "", "", "\n", "", true}, 4, {0xDE, 0xAD, 0xBE, 0xEF}, "DEADBEEF\n"},
    };
    for (const auto& Case : Cases)
        for (const TLineFormatter& Formatter : EveryKernel(Case.Spelling, Case.Columns)) {
            const auto Count = static_cast<std::int64_t>(Case.Bytes.size());
            const std::string Text =
                FormatGuarded(Formatter, Case.Bytes, 0, TBlockPlace::First, 0) +
                std::string(Formatter.TextEnd(Count));
            EXPECT_SAME_TEXT(Text, Case.Text) << Formatter.KernelName();
            EXPECT_EQ(Formatter.TextSize(Count), static_cast<std::int64_t>(Case.Text.size()))
                << Formatter.KernelName();
        }
}

// Digits that drop leading zeros, as printf's %u, %X and %o: the entries
// vary in width, which the table and the compress kernel write, and the
// sizes the formatter gives are those of the widest bytes, which a text of
// them meets exactly.
TEST(LineFormatter, DigitsOfVaryingWidthDropLeadingZeros) {
    const struct {
        TLineSpelling Spelling;
        std::size_t Columns;
        TBytes Bytes;
        std::string Text;
        std::uint8_t Widest;
    } Cases[] = {
        {{"\t.byte ", "\t.byte ", "", "", ",", "\n", "", false, TLineDigits::Decimal},
         4,
         {0, 9, 10, 99, 100, 255},
         "\t.byte 0,9,10,99\n\t.byte 100,255\n",
         100},
        {{"", "", "$", "", ",", "\n", "", true, TLineDigits::ShortHex},
         8,
         {0, 15, 16, 0xAB},
         "$0,$F,$10,$AB\n",
         0x10},
        {{"", "", "0x", "", ",", "\n", "", false, TLineDigits::ShortHex},
         8,
         {0xAB, 0xC},
         "0xab,0xc\n",
         0xFF},
        {{"", "", "", "", ",", "\n", "", false, TLineDigits::ShortOctal},
         3,
         {0, 7, 8, 63, 64, 255},
         "0,7,10\n77,100,377\n",
         64},
    };
    for (const auto& Case : Cases)
        for (const TProcessorFeatures& Level : LineKernelLevels()) {
            const TLineFormatter Formatter(Case.Spelling, Case.Columns, Level);
            EXPECT_FALSE(Formatter.SizesAreExact());
            // Only the compress kernel writes entries of varying width.
            EXPECT_STREQ(Formatter.KernelName(),
                         RunsAvx512Vbmi(Level) && Level.Avx512Vbmi2 ? "avx512vbmi2" : "table");
            const std::string Text = FormatGuarded(Formatter, Case.Bytes, 0, TBlockPlace::First, 0);
            EXPECT_SAME_TEXT(Text, Case.Text);
            const TBytes Widest(Case.Bytes.size(), Case.Widest);
            EXPECT_EQ(Formatter.TextSize(static_cast<std::int64_t>(Widest.size())),
                      static_cast<std::int64_t>(
                          FormatGuarded(Formatter, Widest, 0, TBlockPlace::First, 0).size()));
        }
}

TEST(LineFormatter, DbLinesAtTenColumnsAreTheListingsLines) {
    const TBytes Source = RandomBytes(3999, 5);
    for (const TLineFormatter& Formatter : EveryKernel(DbLines, 10)) {
        const std::string Text = FormatGuarded(Formatter, Source, 0, TBlockPlace::First, 0);
        const std::string Expected = ReferenceDbLines(Source);
        ASSERT_SAME_TEXT(Text, Expected) << Formatter.KernelName();
    }
}

// Every spelling at column counts around the windows' widths (16, 32, 64)
// and at both ends, for lengths that end inside a line, at one, in a run of
// lines or past several, as the text's first block and as a later one, at
// every alignment of the block and of the text in turn.
TEST(LineFormatter, EverySpellingColumnsAndLengthMatchTheReference) {
    const std::size_t ColumnCounts[] = {1,  2,  3,  5,  7,  8,  10, 12,  16,  17,  24,
                                        31, 32, 33, 40, 63, 64, 65, 100, 128, 255, 256};
    const TBytes Source = RandomBytes(41 * MaxLineColumns, 7);
    std::size_t Turn = 0;
    for (const auto& [Name, Spelling] : Spellings)
        for (const std::size_t Columns : ColumnCounts) {
            if (Columns % Spelling.EntryBytes != 0)
                continue;
            const std::vector<TLineFormatter> Formatters = EveryKernel(Spelling, Columns);
            const std::size_t C = Columns;
            const std::size_t Lengths[] = {0,         1,         C - 1,  C,          C + 1,
                                           2 * C - 1, 5 * C + 2, 32 * C, 33 * C + 1, 40 * C + C / 2,
                                           4099};
            for (const std::size_t Count : Lengths)
                for (const TBlockPlace Place : {TBlockPlace::First, TBlockPlace::Later}) {
                    const TBytes Block(Source.begin(),
                                       Source.begin() + static_cast<std::ptrdiff_t>(Count));
                    const std::string Expected = ReferenceLines(Spelling, Columns, Block, Place);
                    const std::size_t BlockOffset = Turn % 64, TextOffset = Turn * 7 % 64;
                    ++Turn;
                    for (const TLineFormatter& Formatter : Formatters) {
                        const std::string Text =
                            FormatGuarded(Formatter, Block, BlockOffset, Place, TextOffset);
                        ASSERT_SAME_TEXT(Text, Expected)
                            << Name << ", " << Columns << " columns, " << Count << " bytes, "
                            << (Place == TBlockPlace::First ? "first" : "later") << " block, "
                            << Formatter.KernelName();
                        if (Place == TBlockPlace::First)
                            ExpectTextSize(Formatter, Count,
                                           Expected.size() +
                                               (Count > 0 ? Spelling.TextEnd.size() : 0));
                    }
                }
        }
}

// A conversion's blocks, each a multiple of the columns but the last, and
// the first one placed first, join into the text of the whole source, the
// streamed ones as well.
TEST(LineFormatter, BlocksOfWholeLinesJoinIntoTheWholeText) {
    const TBytes Source = RandomBytes(3001, 9);
    for (const auto& [Name, Spelling] : Spellings)
        for (const std::size_t Columns :
             {std::size_t{1}, std::size_t{7}, std::size_t{16}, std::size_t{256}}) {
            if (Columns % Spelling.EntryBytes != 0)
                continue;
            const std::string Expected =
                ReferenceLines(Spelling, Columns, Source, TBlockPlace::First) +
                std::string(Spelling.TextEnd);
            for (const TLineFormatter& Formatter : EveryKernel(Spelling, Columns))
                for (const std::size_t BlockLines : {1, 3, 33, 64})
                    for (const TWay Way : {TWay::Cached, TWay::Uncached}) {
                        const std::size_t BlockBytes = BlockLines * Columns;
                        std::string Text;
                        for (std::size_t At = 0; At < Source.size(); At += BlockBytes) {
                            const auto From = Source.begin() + static_cast<std::ptrdiff_t>(At);
                            const TBytes Block(From, From + static_cast<std::ptrdiff_t>(std::min(
                                                                BlockBytes, Source.size() - At)));
                            Text += FormatGuarded(Formatter, Block, 0,
                                                  At == 0 ? TBlockPlace::First : TBlockPlace::Later,
                                                  At % 64, Way);
                        }
                        Text += Formatter.TextEnd(static_cast<std::int64_t>(Source.size()));
                        ASSERT_SAME_TEXT(Text, Expected)
                            << Name << ", " << Columns << " columns, blocks of " << BlockLines
                            << " lines, " << Formatter.KernelName()
                            << (Way == TWay::Uncached ? " uncached" : "");
                        ExpectTextSize(Formatter, Source.size(), Expected.size());
                    }
        }
}

// The text streamed past the cache is written in pieces of lines, its ends
// plainly: the same text at every alignment, for blocks of several pieces.
TEST(LineFormatter, UncachedTextIsTheSameAtEveryAlignment) {
    const TBytes Source = RandomBytes(8000, 13);
    for (const auto& [Name, Spelling] : Spellings)
        for (const std::size_t Columns : {std::size_t{1}, std::size_t{10}, std::size_t{256}}) {
            if (Columns % Spelling.EntryBytes != 0)
                continue;
            const std::vector<TLineFormatter> Formatters = EveryKernel(Spelling, Columns);
            for (const std::size_t Count :
                 {std::size_t{1}, Columns + 1, std::size_t{3031}, Source.size()}) {
                const TBytes Block(Source.begin(),
                                   Source.begin() + static_cast<std::ptrdiff_t>(Count));
                const std::string Expected =
                    ReferenceLines(Spelling, Columns, Block, TBlockPlace::First);
                for (const TLineFormatter& Formatter : Formatters)
                    for (const std::size_t Offset : {0, 1, 7, 8, 15, 16, 33, 63}) {
                        const std::string Text = FormatGuarded(
                            Formatter, Block, Offset, TBlockPlace::First, Offset, TWay::Uncached);
                        ASSERT_SAME_TEXT(Text, Expected)
                            << Name << ", " << Columns << " columns, " << Count << " bytes at "
                            << Offset << ", " << Formatter.KernelName();
                    }
            }
        }
}

TEST(LineFormatter, RefusesColumnsAndSpellingsOutsideItsLimits) {
    const std::string Seventeen(17, 'x');
    const struct {
        const char* What;
        TLineSpelling Spelling;
        std::size_t Columns;
    } Cases[] = {
        {"no columns", GasLines, 0},
        {"more columns than a line holds", GasLines, MaxLineColumns + 1},
        {"a line start of 17 characters", {"", Seventeen, "0x", "", ",", "\n", "", false}, 8},
        {"a line end of 17 characters", {"", "", "0x", "", ",", Seventeen, "", false}, 8},
        {"an entry and separator of 17 characters",
         {"", "", "0x", Seventeen, ",", "\n", "", false},
         8},
        {"decimal digits, affixes and separator of 17 characters",
         {"", "", "<prefix>", "suffix", ",", "\n", "", false, TLineDigits::Decimal},
         8},
        {"decimal numbers of 8 bytes",
         {"", "", "", "", ",", "\n", "", false, TLineDigits::Decimal, 8, &NasmByteLines},
         8},
        {"numbers of 8 bytes, columns not a multiple", NasmQuadLines, 12},
        {"numbers of 3 bytes", {"", "", "0x", "", ",", "\n", "", false, TLineDigits::Hex, 3}, 9},
        {"numbers of 16 bytes", {"", "", "0x", "", ",", "\n", "", false, TLineDigits::Hex, 16}, 16},
        {"words of 2 bytes, columns not a multiple",
         {"", "", "0x", "", ",", "\n", "", false, TLineDigits::Hex, 2},
         7},
        {"single bytes in big-endian order",
         {"", "", "0x", "", ",", "\n", "", false, TLineDigits::Hex, 1, nullptr, true},
         8},
        {"short hexadecimal words of 2 bytes",
         {"", "", "$", "", ",", "\n", "", false, TLineDigits::ShortHex, 2},
         8},
        {"padded decimal words of 4 bytes, big-endian",
         {"", "", "", "", ",", "\n", "", false, TLineDigits::PaddedDecimal, 4, nullptr, true},
         8},
        {"octal numbers of 8 bytes",
         {"", "", "0", "", ",", "\n", "", false, TLineDigits::Octal, 8, &NasmByteLines},
         8},
    };
    for (const auto& Case : Cases)
        EXPECT_THROW(TLineFormatter(Case.Spelling, Case.Columns), std::invalid_argument)
            << Case.What;
}

TEST(LineKernelLevels, EachLevelChoosesItsKernelTheHostsLast) {
    const std::vector<TProcessorFeatures> Levels = LineKernelLevels();
    ASSERT_FALSE(Levels.empty());
    EXPECT_STREQ(TLineFormatter(CLines, 12, Levels.front()).KernelName(), "table");
    EXPECT_STREQ(TLineFormatter(CLines, 12, Levels.back()).KernelName(),
                 TLineFormatter(CLines, 12).KernelName());
    std::vector<std::string> Names;
    for (const TProcessorFeatures& Level : Levels)
        Names.emplace_back(TLineFormatter(CLines, 12, Level).KernelName());
    EXPECT_EQ(std::unique(Names.begin(), Names.end()), Names.end()) << "a kernel twice";
    if (X86VectorFormattersBuilt && HostProcessorFeatures().Ssse3) {
        const std::vector<std::string> Ladder = {"table", "ssse3", "avx2", "avx512vbmi"};
        EXPECT_GE(Names.size(), 2u);
        EXPECT_TRUE(std::equal(Names.begin(), Names.end(), Ladder.begin()))
            << "the levels climb from the portable kernel";
    } else {
        EXPECT_EQ(Names.size(), 1u);
    }
}

} // namespace
} // namespace dblist::test

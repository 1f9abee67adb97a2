// The line formatter: every spelling within its limits, any column count
// from 1 to 256 and every kernel this processor runs write a text of first
// and later blocks, through the cache and past it, as the plain reference
// writes it position by position, with the sizes they announce, and nothing
// before a block's text or past its slack. A spelling outside the limits is
// refused.
//
// Input: the spelling (below 8: the formats' own, the DB, module, NASM,
// MASM, GNU as, C and C string lines; else its own), the columns (0 for
// 256), the whole lines of the first block and of the second (0: all that
// is left), the text's offset from a 64-byte boundary and the bytes'. An
// own spelling follows: its kind (bit 0: upper case; bit 1: octal digits;
// bit 2: numbers of 8 bytes, whose short end is the module's byte lines),
// then its first line's start, line start, entry prefix, entry suffix,
// separator, line end and text end, each ended by NUL. The bytes follow.
#include "DbFormatter.h"
#include "GuardedText.h"
#include "LineFormatter.h"

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

namespace dblist::fuzz {
namespace {

struct TSpellingText {
    std::string FirstLineStart, LineStart, EntryPrefix, EntrySuffix, Separator, LineEnd, TextEnd;
    bool UpperCase = true;
    TLineDigits Digits = TLineDigits::Hex;
    std::size_t EntryBytes = 1;
    // For numbers of several bytes: the short end's spelling, a byte's, or
    // none for a short end padded to one more number.
    std::shared_ptr<const TSpellingText> Tail;
    std::shared_ptr<const TLineSpelling> TailSpelling;
    bool BigEndian = false;

    TLineSpelling Spelling() const {
        return {FirstLineStart, LineStart, EntryPrefix, EntrySuffix, Separator,          LineEnd,
                TextEnd,        UpperCase, Digits,      EntryBytes,  TailSpelling.get(), BigEndian};
    }
    // The digits of an entry, of its widest where they vary.
    std::size_t EntryDigits() const { return MostDigits(Digits) * EntryBytes; }
};

TSpellingText TextOf(const TLineSpelling& spelling) {
    TSpellingText Text{std::string(spelling.FirstLineStart),
                       std::string(spelling.LineStart),
                       std::string(spelling.EntryPrefix),
                       std::string(spelling.EntrySuffix),
                       std::string(spelling.Separator),
                       std::string(spelling.LineEnd),
                       std::string(spelling.TextEnd),
                       spelling.UpperCase,
                       spelling.Digits,
                       spelling.EntryBytes,
                       nullptr,
                       nullptr,
                       spelling.BigEndian};
    if (spelling.Tail != nullptr) {
        Text.Tail = std::make_shared<const TSpellingText>(TextOf(*spelling.Tail));
        Text.TailSpelling = std::make_shared<const TLineSpelling>(Text.Tail->Spelling());
    }
    return Text;
}

TSpellingText ReadSpelling(TFuzzInput& input, std::uint8_t choice) {
    constexpr TLineSpelling Named[] = {DbLines,  ModuleLines, NasmQuadLines, MasmQuadLines,
                                       GasLines, CLines,      CStringLines};
    if (choice < std::size(Named))
        return TextOf(Named[choice]);
    TSpellingText Own;
    const std::uint8_t Kind = input.Byte();
    Own.UpperCase = (Kind & 1) != 0;
    constexpr TLineDigits Kinds[] = {TLineDigits::Hex,           TLineDigits::Octal,
                                     TLineDigits::PaddedDecimal, TLineDigits::ShortHex,
                                     TLineDigits::ShortOctal,    TLineDigits::Decimal};
    Own.Digits = Kinds[input.Byte() % std::size(Kinds)];
    // Numbers of 2, 4 or 8 bytes in either order, their short end bytes or
    // padded.
    if ((Kind & 4) != 0) {
        Own.EntryBytes = std::size_t{2} << (Kind >> 3 & 3) % 3;
        Own.BigEndian = (Kind & 32) != 0;
        if ((Kind & 64) == 0) {
            Own.Tail = std::make_shared<const TSpellingText>(TextOf(ModuleLines));
            Own.TailSpelling = std::make_shared<const TLineSpelling>(Own.Tail->Spelling());
        }
    }
    for (std::string* Piece : {&Own.FirstLineStart, &Own.LineStart, &Own.EntryPrefix,
                               &Own.EntrySuffix, &Own.Separator, &Own.LineEnd, &Own.TextEnd})
        *Piece = input.Text();
    return Own;
}

bool WithinLimits(const TSpellingText& spelling, std::size_t columns) {
    const std::size_t Affixes = spelling.EntryPrefix.size() + spelling.EntrySuffix.size();
    return spelling.LineStart.size() <= 16 && spelling.LineEnd.size() <= 16 &&
           Affixes + MostDigits(spelling.Digits) + spelling.Separator.size() <= 16 &&
           !(spelling.EntryBytes > 1 && spelling.Digits != TLineDigits::Hex) &&
           columns % spelling.EntryBytes == 0;
}

// The digit at place of the entry of a number of group bytes, or of one
// byte, that begins at byte.
char EntryDigit(const TSpellingText& spelling, const std::uint8_t* byte, std::size_t place) {
    const char* const Digits = spelling.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    if (spelling.Digits == TLineDigits::Octal)
        return static_cast<char>('0' + (*byte >> (6 - 3 * place) & 7));
    if (spelling.Digits == TLineDigits::PaddedDecimal)
        return static_cast<char>('0' + (place == 0   ? *byte / 100
                                        : place == 1 ? *byte / 10 % 10
                                                     : *byte % 10));
    // A little-endian number: its last byte's high digit first; a
    // big-endian one its first byte's.
    const std::uint8_t Byte =
        byte[spelling.BigEndian ? place / 2 : spelling.EntryBytes - 1 - place / 2];
    return Digits[place % 2 == 0 ? Byte >> 4 : Byte & 15];
}

// The whole text, each character found from its position alone: the line
// it falls in, then the entry, then the piece of the entry; the text end
// after the last line. Bytes too few for an entry of several end the text
// as the tail's lines, the first of them the text's first where they are
// all.
std::string ReferenceLinesText(const TSpellingText& spelling, std::size_t columns,
                               std::span<const std::uint8_t> bytes, bool first) {
    const std::size_t Whole = bytes.size() - bytes.size() % spelling.EntryBytes;
    if (Whole < bytes.size() && spelling.Tail == nullptr) {
        std::vector<std::uint8_t> Padded(bytes.begin(), bytes.end());
        Padded.resize(Whole + spelling.EntryBytes, 0);
        return ReferenceLinesText(spelling, columns, Padded, first);
    }
    if (Whole < bytes.size())
        return ReferenceLinesText(spelling, columns, bytes.first(Whole), first) +
               ReferenceLinesText(*spelling.Tail, columns, bytes.subspan(Whole),
                                  first && Whole == 0);
    if (bytes.empty())
        return "";
    const std::size_t Group = spelling.EntryBytes;
    const std::size_t Entry =
        spelling.EntryPrefix.size() + spelling.EntryDigits() + spelling.EntrySuffix.size();
    const std::size_t Step = Entry + spelling.Separator.size();
    const std::size_t Lines = (bytes.size() + columns - 1) / columns;
    const auto Start = [&](std::size_t line) -> const std::string& {
        return line == 0 && first ? spelling.FirstLineStart : spelling.LineStart;
    };
    const auto Entries = [&](std::size_t line) {
        return std::min(columns, bytes.size() - line * columns) / Group;
    };
    const auto LineSize = [&](std::size_t line) {
        return Start(line).size() + Entries(line) * Step - spelling.Separator.size() +
               spelling.LineEnd.size();
    };
    const std::size_t FirstLine = LineSize(0), FullLine = LineSize(Lines > 1 ? 1 : 0);
    std::size_t LinesText = 0;
    for (std::size_t Line = 0; Line < Lines; ++Line)
        LinesText += LineSize(Line);

    std::string Text(LinesText, '\0');
    for (std::size_t At = 0; At < Text.size(); ++At) {
        const std::size_t Line = At < FirstLine ? 0 : 1 + (At - FirstLine) / FullLine;
        std::size_t Offset = At < FirstLine ? At : (At - FirstLine) % FullLine;
        if (Offset < Start(Line).size()) {
            Text[At] = Start(Line)[Offset];
            continue;
        }
        Offset -= Start(Line).size();
        const std::size_t Index = std::min(Offset / Step, Entries(Line) - 1);
        const std::size_t Place = Offset - Index * Step;
        const std::uint8_t* const Byte = &bytes[Line * columns + Index * Group];
        const std::size_t Prefix = spelling.EntryPrefix.size(), Digits = spelling.EntryDigits();
        if (Place < Prefix)
            Text[At] = spelling.EntryPrefix[Place];
        else if (Place < Prefix + Digits)
            Text[At] = EntryDigit(spelling, Byte, Place - Prefix);
        else if (Place < Entry)
            Text[At] = spelling.EntrySuffix[Place - Prefix - Digits];
        else if (Index + 1 < Entries(Line))
            Text[At] = spelling.Separator[Place - Entry];
        else
            Text[At] = spelling.LineEnd[Place - Entry];
    }
    return Text;
}

// Digits that vary in width, entry by entry as printf writes them.
std::string VaryingLinesText(const TSpellingText& spelling, std::size_t columns,
                             std::span<const std::uint8_t> bytes) {
    const char* const Form = spelling.Digits == TLineDigits::Decimal      ? "%u"
                             : spelling.Digits == TLineDigits::ShortOctal ? "%o"
                             : spelling.UpperCase                         ? "%X"
                                                                          : "%x";
    std::string Text;
    for (std::size_t At = 0; At < bytes.size(); ++At) {
        if (At % columns == 0)
            Text += At == 0 ? spelling.FirstLineStart : spelling.LineStart;
        char Digits[4];
        std::snprintf(Digits, sizeof Digits, Form, unsigned{bytes[At]});
        Text += spelling.EntryPrefix + Digits + spelling.EntrySuffix;
        Text += (At + 1) % columns == 0 || At + 1 == bytes.size() ? spelling.LineEnd
                                                                  : spelling.Separator;
    }
    return Text;
}

std::string ReferenceText(const TSpellingText& spelling, std::size_t columns,
                          std::span<const std::uint8_t> bytes) {
    return (DigitsOfOneWidth(spelling.Digits) ? ReferenceLinesText(spelling, columns, bytes, true)
                                              : VaryingLinesText(spelling, columns, bytes)) +
           (bytes.empty() ? std::string() : spelling.TextEnd);
}

// A byte that no piece of the spelling holds, for the guards.
char GuardFill(const TSpellingText& spelling) {
    const std::string All = spelling.FirstLineStart + spelling.LineStart + spelling.EntryPrefix +
                            spelling.EntrySuffix + spelling.Separator + spelling.LineEnd;
    for (int Byte = 0x80;; ++Byte)
        if (All.find(static_cast<char>(Byte)) == std::string::npos)
            return static_cast<char>(Byte);
}

struct TLayout {
    std::size_t FirstLines, SecondLines, TextAlignment, BytesAlignment;
};

// The bytes cut into up to three blocks: the first and the second of whole
// lines as the input asks, the last of what is left.
std::vector<std::span<const std::uint8_t>> Blocks(std::span<const std::uint8_t> bytes,
                                                  std::size_t columns, const TLayout& layout) {
    std::vector<std::span<const std::uint8_t>> Cut;
    for (const std::size_t Lines : {layout.FirstLines, layout.SecondLines}) {
        const std::size_t Take =
            Lines == 0 ? bytes.size() : std::min(bytes.size(), Lines * columns);
        Cut.push_back(bytes.first(Take));
        bytes = bytes.subspan(Take);
    }
    Cut.push_back(bytes);
    return Cut;
}

enum class TWay { Cached, Uncached };

// The text of all blocks in turn, each checked against its announced size
// and its guards.
std::string FormatBlocks(const TLineFormatter& formatter, const TSpellingText& spelling,
                         std::span<const std::uint8_t> bytes, const TLayout& layout, TWay way) {
    std::string Text;
    std::size_t Number = 0;
    for (const std::span<const std::uint8_t> Block : Blocks(bytes, formatter.Columns(), layout)) {
        const TBlockPlace Place = Number++ == 0 ? TBlockPlace::First : TBlockPlace::Later;
        const std::size_t Size = formatter.BlockTextSize(Block.size(), Place);
        const TPlacedBytes Placed(Block, layout.BytesAlignment);
        TGuardedText Out(Size, LineFormatterSlack, layout.TextAlignment, GuardFill(spelling));
        const std::size_t Length =
            way == TWay::Cached
                ? formatter.Format(Placed.Data(), Block.size(), Place, Out.Out())
                : formatter.FormatUncached(Placed.Data(), Block.size(), Place, Out.Out());
        if (way == TWay::Uncached)
            FinishUncachedText();
        const std::string Who = std::string(formatter.KernelName()) +
                                (way == TWay::Cached ? " Format" : " FormatUncached") + ", block " +
                                std::to_string(Number) + " of " + std::to_string(Block.size()) +
                                " bytes, " + std::to_string(formatter.Columns()) + " columns";
        Out.CheckGuards(Who);
        if (formatter.SizesAreExact() ? Length != Size : Length > Size)
            Fail(Who + " wrote " + std::to_string(Length) + " characters, announced " +
                 std::to_string(Size));
        Text += Out.Text(Length);
    }
    return Text + std::string(formatter.TextEnd(static_cast<std::int64_t>(bytes.size())));
}

// A formatter for each kernel level that runs a kernel of its own; none
// when the spelling is outside the limits, which every level must refuse.
std::vector<TLineFormatter> EveryKernel(const TSpellingText& spelling, std::size_t columns) {
    std::vector<TLineFormatter> Formatters;
    std::set<std::string> Kernels;
    for (const TProcessorFeatures& Level : LineKernelLevels()) {
        try {
            Formatters.emplace_back(spelling.Spelling(), columns, Level);
        } catch (const std::invalid_argument&) {
            if (WithinLimits(spelling, columns))
                Fail("a spelling within the limits refused");
            continue;
        }
        if (!WithinLimits(spelling, columns))
            Fail("a spelling outside the limits taken");
        // A level whose kernel cannot write the spelling falls back to the
        // portable one; no two levels run the same vector kernel.
        if (!Kernels.insert(Formatters.back().KernelName()).second) {
            if (std::string_view(Formatters.back().KernelName()) != "table")
                Fail(std::string("two kernel levels run ") + Formatters.back().KernelName());
            Formatters.pop_back();
        }
    }
    return Formatters;
}

// The formatters of a spelling and column count, made once: making them
// costs more than formatting, and most inputs differ from another only in
// their bytes. Dropped all at once when there are too many.
const std::vector<TLineFormatter>& EveryKernelOnce(const TSpellingText& spelling,
                                                   std::size_t columns) {
    static std::map<std::string, std::vector<TLineFormatter>> Made;
    constexpr std::size_t MostKept = 1024;
    std::string Key = std::to_string(columns) + (spelling.UpperCase ? "U" : "L") +
                      std::to_string(static_cast<int>(spelling.Digits)) +
                      std::to_string(spelling.EntryBytes) + (spelling.BigEndian ? "B" : "L") +
                      (spelling.Tail != nullptr ? "T" : "P");
    for (const std::string* Piece :
         {&spelling.FirstLineStart, &spelling.LineStart, &spelling.EntryPrefix,
          &spelling.EntrySuffix, &spelling.Separator, &spelling.LineEnd, &spelling.TextEnd})
        Key += std::to_string(Piece->size()) + ":" + *Piece;
    if (const auto Found = Made.find(Key); Found != Made.end())
        return Found->second;
    if (Made.size() == MostKept)
        Made.clear();
    return Made.emplace(std::move(Key), EveryKernel(spelling, columns)).first->second;
}

} // namespace
} // namespace dblist::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dblist;
    using namespace dblist::fuzz;
    TFuzzInput Input(data, size);
    const std::uint8_t Choice = Input.Byte();
    const std::uint8_t ColumnsByte = Input.Byte();
    const std::size_t Columns = ColumnsByte == 0 ? MaxLineColumns : ColumnsByte;
    TLayout Layout;
    Layout.FirstLines = Input.Byte();
    Layout.SecondLines = Input.Byte();
    Layout.TextAlignment = Input.Byte() % 64;
    Layout.BytesAlignment = Input.Byte() % 64;
    const TSpellingText Spelling = ReadSpelling(Input, Choice);
    const std::span<const std::uint8_t> Bytes = Input.Rest();

    const std::vector<TLineFormatter>& Formatters = EveryKernelOnce(Spelling, Columns);
    // The reference holds only for spellings within the limits.
    if (Formatters.empty())
        return 0;
    const std::string Expected = ReferenceText(Spelling, Columns, Bytes);
    for (const TLineFormatter& Formatter : Formatters) {
        const auto Count = static_cast<std::int64_t>(Bytes.size());
        if (Formatter.SizesAreExact()
                ? Formatter.TextSize(Count) != static_cast<std::int64_t>(Expected.size())
                : Formatter.TextSize(Count) < static_cast<std::int64_t>(Expected.size()))
            Fail(std::string(Formatter.KernelName()) + " announces a text of " +
                 std::to_string(Formatter.TextSize(Count)) + " characters, not " +
                 std::to_string(Expected.size()));
        for (const TWay Way : {TWay::Cached, TWay::Uncached}) {
            const std::string Text = FormatBlocks(Formatter, Spelling, Bytes, Layout, Way);
            if (Text != Expected)
                Fail(std::string(Formatter.KernelName()) +
                     (Way == TWay::Cached ? " Format, " : " FormatUncached, ") +
                     std::to_string(Columns) + " columns: " + FirstDifference(Expected, Text));
        }
    }
    return 0;
}

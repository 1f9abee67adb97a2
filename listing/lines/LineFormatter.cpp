#include "LineFormatter.h"

#include "LineCompress.h"
#include "LineTable.h"
#include "LineTemplate.h"
#include "UncachedCopy.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>

namespace dblist {
namespace detail {

// The characters of the widest entry, its separator included.
std::size_t EntryText(const TLineSpelling& spelling) {
    const std::size_t Digits = MostDigits(spelling.Digits) * spelling.EntryBytes;
    return spelling.EntryPrefix.size() + Digits + spelling.EntrySuffix.size() +
           spelling.Separator.size();
}

// The pieces of a spelling that size its lines.
struct TLineSizes {
    explicit TLineSizes(const TLineSpelling& spelling)
        : FirstStartSize(spelling.FirstLineStart.size()), StartSize(spelling.LineStart.size()),
          SeparatorSize(spelling.Separator.size()), EndSize(spelling.LineEnd.size()),
          Step(EntryText(spelling)) {}

    // A line of entries entries that is not the text's first.
    std::int64_t LineText(std::int64_t entries) const {
        return static_cast<std::int64_t>(StartSize + EndSize - SeparatorSize) +
               entries * static_cast<std::int64_t>(Step);
    }
    // How much longer the text's first line is.
    std::int64_t FirstLonger() const {
        return static_cast<std::int64_t>(FirstStartSize) - static_cast<std::int64_t>(StartSize);
    }

    std::size_t FirstStartSize, StartSize, SeparatorSize, EndSize, Step;
};

// The template of a spelling for a kernel and the runs that write it, from
// the kernel's first way that can; none where no way can.
struct TKernelLines {
    TLineTemplate Template;
    TFormatRuns* FormatRuns;
};
std::optional<TKernelLines> KernelLines(const TLineSpelling& spelling, std::size_t columns,
                                        const TLineKernel* kernel) {
    // The kernels' windows hold entries of one width, of at least three
    // characters a byte.
    if (kernel == nullptr || !DigitsOfOneWidth(spelling.Digits) || EntryText(spelling) < 3)
        return std::nullopt;
    for (std::size_t Way = 0; Way < kernel->WayCount; ++Way) {
        const TKernelWay& Kernel = kernel->Ways[Way];
        if (Kernel.Digits != spelling.Digits)
            continue;
        if (std::optional<TLineTemplate> Template =
                CompileLineTemplate(spelling, columns, Kernel.Shape))
            return TKernelLines{std::move(*Template), Kernel.FormatRuns};
    }
    return std::nullopt;
}

// A spelling compiled for its columns: the sizes of its pieces, the table of
// the portable kernel, which also writes the text's first line and a last
// short one, the table of the short end, if any, and the template of the
// vector kernel, if any.
struct TCompiledLines {
    TCompiledLines(const TLineSpelling& spelling, std::size_t columns, const TLineKernel* kernel,
                   const TProcessorFeatures& features)
        : Columns(columns), EntryBytes(spelling.EntryBytes), PadsShortEnd(spelling.Tail == nullptr),
          Sizes(spelling), TailSizes(spelling.Tail != nullptr ? *spelling.Tail : spelling),
          TextEnd(spelling.TextEnd), Table(spelling),
          TailTable(spelling.Tail != nullptr ? *spelling.Tail : spelling),
          SizesAreExact(DigitsOfOneWidth(spelling.Digits) &&
                        (spelling.Tail == nullptr || DigitsOfOneWidth(spelling.Tail->Digits))),
          KernelName(kernel != nullptr ? kernel->Name : "table"),
          Kernel(KernelLines(spelling, columns, kernel)),
          Compress(X86CompressKernel(spelling, features)) {}

    // A line that is not the text's first, of count bytes, and of its short
    // end, if any, on a line of its own.
    std::int64_t LineText(std::int64_t count) const {
        const auto Entry = static_cast<std::int64_t>(EntryBytes);
        if (PadsShortEnd)
            return Sizes.LineText((count + Entry - 1) / Entry);
        const std::int64_t Entries = count / Entry, Rest = count % Entry;
        return (Entries > 0 ? Sizes.LineText(Entries) : 0) +
               (Rest > 0 ? TailSizes.LineText(Rest) : 0);
    }
    // The text's first line of count bytes less LineText(count).
    std::int64_t FirstLineLonger(std::int64_t count) const {
        return count >= static_cast<std::int64_t>(EntryBytes) ? Sizes.FirstLonger()
                                                              : TailSizes.FirstLonger();
    }
    std::size_t FullLineText() const {
        return static_cast<std::size_t>(LineText(static_cast<std::int64_t>(Columns)));
    }

    std::size_t Columns, EntryBytes;
    // No tail: a short end is one more entry, padded with zeros.
    bool PadsShortEnd;
    TLineSizes Sizes, TailSizes;
    std::string TextEnd;
    TLineTable Table, TailTable;
    bool SizesAreExact;
    const char* KernelName;
    std::optional<TKernelLines> Kernel;
    std::optional<TCompressKernel> Compress;
};

} // namespace detail

namespace {

using detail::TCompiledLines;

void CheckSpelling(const TLineSpelling& spelling) {
    const std::size_t Affixes = spelling.EntryPrefix.size() + spelling.EntrySuffix.size();
    const std::size_t Entry = spelling.EntryBytes;
    // Entries of 2, 4 or 8 bytes are hexadecimal numbers only.
    const bool Words = (Entry == 2 || Entry == 4 || Entry == 8) &&
                       spelling.Digits == TLineDigits::Hex &&
                       (spelling.Tail == nullptr ||
                        (spelling.Tail->EntryBytes == 1 && spelling.Tail->Tail == nullptr));
    if (spelling.LineStart.size() > 16 || spelling.LineEnd.size() > 16 ||
        Affixes + spelling.Separator.size() + MostDigits(spelling.Digits) > 16 ||
        (Entry != 1 && !Words) || (Entry == 1 && (spelling.Tail != nullptr || spelling.BigEndian)))
        throw std::invalid_argument("The line spelling is outside the formatter's limits");
    if (spelling.Tail != nullptr)
        CheckSpelling(*spelling.Tail);
}

void CheckLines(const TLineSpelling& spelling, std::size_t columns) {
    if (columns < 1 || columns > MaxLineColumns)
        throw std::invalid_argument("Columns must be 1 to " + std::to_string(MaxLineColumns) +
                                    ", not " + std::to_string(columns));
    CheckSpelling(spelling);
    if (columns % spelling.EntryBytes != 0)
        throw std::invalid_argument("Columns must be a multiple of an entry's " +
                                    std::to_string(spelling.EntryBytes) + " bytes");
}

std::int64_t LinesText(const TCompiledLines& lines, std::int64_t count, TBlockPlace place) {
    if (count == 0)
        return 0;
    const auto Columns = static_cast<std::int64_t>(lines.Columns);
    const std::int64_t Rest = count % Columns;
    const std::int64_t FirstLineLonger =
        place == TBlockPlace::First ? lines.FirstLineLonger(std::min(count, Columns)) : 0;
    return count / Columns * lines.LineText(Columns) + (Rest == 0 ? 0 : lines.LineText(Rest)) +
           FirstLineLonger;
}

// A line shorter than the columns, the text's last: its whole entries, then
// its short end on a line of its own, or padded to one more entry.
char* WriteShortLine(const TCompiledLines& lines, const std::uint8_t* bytes, std::size_t count,
                     TBlockPlace place, char* out) {
    const bool First = place == TBlockPlace::First;
    if (lines.PadsShortEnd && count % lines.EntryBytes != 0) {
        std::uint8_t Padded[MaxLineColumns] = {};
        std::memcpy(Padded, bytes, count);
        const std::size_t Entries = count + lines.EntryBytes - count % lines.EntryBytes;
        return First ? lines.Table.WriteFirstLine(Padded, Entries, out)
                     : lines.Table.WriteLine(Padded, Entries, out);
    }
    const std::size_t Whole = count - count % lines.EntryBytes;
    if (Whole > 0)
        out = First ? lines.Table.WriteFirstLine(bytes, Whole, out)
                    : lines.Table.WriteLine(bytes, Whole, out);
    if (Whole < count)
        out = First && Whole == 0 ? lines.TailTable.WriteFirstLine(bytes, count, out)
                                  : lines.TailTable.WriteLine(bytes + Whole, count - Whole, out);
    return out;
}

// Whole lines by the vector kernel: the runs whose loads stay within the
// bytes straight from them, the others from a zero-padded copy, and lines
// too few for a run from a copy into a buffer of their own, of which just
// their text is taken.
[[gnu::noinline]] char* WriteWholeLinesByKernel(const TCompiledLines& lines,
                                                const std::uint8_t* bytes, std::size_t lineCount,
                                                char* out) {
    const detail::TLineTemplate& Template = lines.Kernel->Template;
    detail::TFormatRuns* const FormatRuns = lines.Kernel->FormatRuns;
    const std::size_t Count = lineCount * lines.Columns;
    const std::size_t Runs = Count / Template.Bytes;
    const std::size_t Direct =
        Count < Template.LoadEnd ? 0
                                 : std::min(Runs, (Count - Template.LoadEnd) / Template.Bytes + 1);
    out = FormatRuns(Template, bytes, Direct, out);

    alignas(64) std::uint8_t Padded[detail::MaxRunLoadEnd];
    const auto CopyPadded = [&](std::size_t from) {
        const std::size_t Take = std::min(Template.LoadEnd, Count - from);
        std::memcpy(Padded, bytes + from, Take);
        std::memset(Padded + Take, 0, Template.LoadEnd - Take);
    };
    for (std::size_t Run = Direct; Run < Runs; ++Run) {
        CopyPadded(Run * Template.Bytes);
        out = FormatRuns(Template, Padded, 1, out);
    }
    const std::size_t Left = Count - Runs * Template.Bytes;
    if (Left > 0) {
        CopyPadded(Runs * Template.Bytes);
        alignas(64) char Text[detail::MaxRunText + LineFormatterSlack];
        FormatRuns(Template, Padded, 1, Text);
        const std::size_t Length = lines.FullLineText() * (Left / lines.Columns);
        std::memcpy(out, Text, Length);
        out += Length;
    }
    return out;
}

// Whole lines by the vector kernel, or by the table where there is none. The
// kernel's buffers are in a frame of its own: a small text by the table
// never touches their stack.
char* WriteWholeLines(const TCompiledLines& lines, const std::uint8_t* bytes, std::size_t lineCount,
                      char* out) {
    if (lines.Compress)
        return lines.Compress->WriteLines(lines.Compress->Template, bytes, lineCount, lines.Columns,
                                          out);
    if (!lines.Kernel)
        return lines.Table.WriteLines(bytes, lineCount, lines.Columns, out);
    return WriteWholeLinesByKernel(lines, bytes, lineCount, out);
}

} // namespace

TLineFormatter::TLineFormatter(const TLineSpelling& spelling, std::size_t columns,
                               TProcessorFeatures features) {
    CheckLines(spelling, columns);
    Compiled = std::make_unique<const TCompiledLines>(spelling, columns,
                                                      detail::X86LineKernel(features), features);
}

TLineFormatter::TLineFormatter(TLineFormatter&&) noexcept = default;
TLineFormatter& TLineFormatter::operator=(TLineFormatter&&) noexcept = default;
TLineFormatter::~TLineFormatter() = default;

std::size_t TLineFormatter::Columns() const {
    return Compiled->Columns;
}

bool TLineFormatter::SizesAreExact() const {
    return Compiled->SizesAreExact;
}

const char* TLineFormatter::KernelName() const {
    if (Compiled->Compress)
        return "avx512vbmi2";
    return Compiled->Kernel ? Compiled->KernelName : "table";
}

std::int64_t TLineFormatter::TextSize(std::int64_t count) const {
    return LinesText(*Compiled, count, TBlockPlace::First) +
           static_cast<std::int64_t>(TextEnd(count).size());
}

std::size_t TLineFormatter::BlockTextSize(std::size_t count, TBlockPlace place) const {
    return static_cast<std::size_t>(LinesText(*Compiled, static_cast<std::int64_t>(count), place));
}

std::string_view TLineFormatter::TextEnd(std::int64_t count) const {
    return count > 0 ? std::string_view(Compiled->TextEnd) : std::string_view();
}

std::size_t TLineFormatter::Format(const std::uint8_t* block, std::size_t count, TBlockPlace place,
                                   char* out) const {
    const TCompiledLines& Lines = *Compiled;
    char* const Start = out;
    if (count > 0 && place == TBlockPlace::First) {
        const std::size_t First = std::min(count, Lines.Columns);
        out = First == Lines.Columns ? Lines.Table.WriteFirstLine(block, First, out)
                                     : WriteShortLine(Lines, block, First, place, out);
        block += First;
        count -= First;
    }
    const std::size_t Whole = count - count % Lines.Columns;
    out = WriteWholeLines(Lines, block, Whole / Lines.Columns, out);
    if (Whole < count)
        out = WriteShortLine(Lines, block + Whole, count - Whole, TBlockPlace::Later, out);
    return static_cast<std::size_t>(out - Start);
}

std::size_t TLineFormatter::FormatUncached(const std::uint8_t* block, std::size_t count,
                                           TBlockPlace place, char* out) const {
    if (!detail::CopiesUncached)
        return Format(block, count, place, out);
    // The first line, of any length, goes through the cache; the rest in
    // pieces of whole lines past it.
    std::size_t Written = 0;
    if (count > 0 && place == TBlockPlace::First) {
        const std::size_t First = std::min(count, Compiled->Columns);
        Written = Format(block, First, place, out);
        block += First;
        count -= First;
    }
    constexpr std::size_t PieceText = 16384;
    static_assert(PieceText >= detail::MaxRunText);
    const std::size_t LineText = Compiled->FullLineText();
    const std::size_t PieceBytes = PieceText / LineText * Compiled->Columns;
    return Written + detail::FormatInPiecesUncached<PieceText + LineFormatterSlack>(
                         block, count, PieceBytes, out + Written,
                         [this](const std::uint8_t* bytes, std::size_t length, char* piece) {
                             return Format(bytes, length, TBlockPlace::Later, piece);
                         });
}

std::vector<TProcessorFeatures> LineKernelLevels(TProcessorFeatures host) {
    // The host's features taken on one instruction set at a time.
    std::vector<TProcessorFeatures> Levels = {{}};
    TProcessorFeatures Level;
    for (bool TProcessorFeatures::*Feature :
         {&TProcessorFeatures::Ssse3, &TProcessorFeatures::Avx2, &TProcessorFeatures::Avx512F,
          &TProcessorFeatures::Avx512Bw, &TProcessorFeatures::Avx512Vbmi}) {
        Level.*Feature = host.*Feature;
        // The compress kernel's instructions come with VBMI's level.
        Level.Avx512Vbmi2 = Level.Avx512Vbmi && host.Avx512Vbmi2;
        if (detail::X86LineKernel(Level) != detail::X86LineKernel(Levels.back()))
            Levels.push_back(Level);
    }
    return Levels;
}

} // namespace dblist

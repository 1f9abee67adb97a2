#include "LineFormatter.h"

#include "LineTable.h"
#include "LineTemplate.h"
#include "UncachedCopy.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace dblist {
namespace detail {

// A spelling compiled for its columns: the sizes of its pieces, the table of
// the portable kernel, which also writes the text's first line and a last
// short one, and the template of the vector kernel, if any.
struct TCompiledLines {
    TCompiledLines(const TLineSpelling& spelling, std::size_t columns, const TLineKernel* kernel)
        : Columns(columns), FirstStartSize(spelling.FirstLineStart.size()),
          StartSize(spelling.LineStart.size()), SeparatorSize(spelling.Separator.size()),
          EndSize(spelling.LineEnd.size()),
          Step(spelling.EntryPrefix.size() + 2 + spelling.EntrySuffix.size() + SeparatorSize),
          TextEnd(spelling.TextEnd), Table(spelling), Kernel(kernel),
          Template(kernel != nullptr ? CompileLineTemplate(spelling, columns, kernel->Shape)
                                     : TLineTemplate{}) {}

    // A line of entries bytes that is not the text's first.
    std::int64_t LineText(std::int64_t entries) const {
        return static_cast<std::int64_t>(StartSize + EndSize - SeparatorSize) +
               entries * static_cast<std::int64_t>(Step);
    }

    std::size_t Columns, FirstStartSize, StartSize, SeparatorSize, EndSize, Step;
    std::string TextEnd;
    TLineTable Table;
    const TLineKernel* Kernel;
    TLineTemplate Template;
};

} // namespace detail

namespace {

using detail::TCompiledLines;

void CheckLines(const TLineSpelling& spelling, std::size_t columns) {
    if (columns < 1 || columns > MaxLineColumns)
        throw std::invalid_argument("Columns must be 1 to " + std::to_string(MaxLineColumns) +
                                    ", not " + std::to_string(columns));
    const std::size_t Affixes = spelling.EntryPrefix.size() + spelling.EntrySuffix.size();
    if (spelling.LineStart.size() > 16 || spelling.LineEnd.size() > 16 || Affixes == 0 ||
        Affixes + 2 + spelling.Separator.size() > 16)
        throw std::invalid_argument("The line spelling is outside the formatter's limits");
}

std::int64_t LinesText(const TCompiledLines& lines, std::int64_t count, TBlockPlace place) {
    if (count == 0)
        return 0;
    const auto Columns = static_cast<std::int64_t>(lines.Columns);
    const std::int64_t Rest = count % Columns;
    const std::int64_t FirstLineLonger = place == TBlockPlace::First
                                             ? static_cast<std::int64_t>(lines.FirstStartSize) -
                                                   static_cast<std::int64_t>(lines.StartSize)
                                             : 0;
    return count / Columns * lines.LineText(Columns) + (Rest == 0 ? 0 : lines.LineText(Rest)) +
           FirstLineLonger;
}

// Whole lines by the vector kernel: the runs whose loads stay within the
// bytes straight from them, the others from a zero-padded copy, and lines
// too few for a run from a copy into a buffer of their own, of which just
// their text is taken.
[[gnu::noinline]] char* WriteWholeLinesByKernel(const TCompiledLines& lines,
                                                const std::uint8_t* bytes, std::size_t lineCount,
                                                char* out) {
    const detail::TLineTemplate& Template = lines.Template;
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
        const auto Length =
            static_cast<std::size_t>(lines.LineText(static_cast<std::int64_t>(lines.Columns))) *
            (Left / lines.Columns);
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
    if (lines.Kernel == nullptr)
        return lines.Table.WriteLines(bytes, lineCount, lines.Columns, out);
    return WriteWholeLinesByKernel(lines, bytes, lineCount, out);
}

} // namespace

TLineFormatter::TLineFormatter(const TLineSpelling& spelling, std::size_t columns,
                               TProcessorFeatures features) {
    CheckLines(spelling, columns);
    Compiled =
        std::make_unique<const TCompiledLines>(spelling, columns, detail::X86LineKernel(features));
}

TLineFormatter::TLineFormatter(TLineFormatter&&) noexcept = default;
TLineFormatter& TLineFormatter::operator=(TLineFormatter&&) noexcept = default;
TLineFormatter::~TLineFormatter() = default;

std::size_t TLineFormatter::Columns() const {
    return Compiled->Columns;
}

const char* TLineFormatter::KernelName() const {
    return Compiled->Kernel != nullptr ? Compiled->Kernel->Name : "table";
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
        out = Lines.Table.WriteFirstLine(block, First, out);
        block += First;
        count -= First;
    }
    const std::size_t Whole = count - count % Lines.Columns;
    out = WriteWholeLines(Lines, block, Whole / Lines.Columns, out);
    if (Whole < count)
        out = Lines.Table.WriteLine(block + Whole, count - Whole, out);
    return static_cast<std::size_t>(out - Start);
}

std::size_t TLineFormatter::FormatUncached(const std::uint8_t* block, std::size_t count,
                                           TBlockPlace place, char* out) const {
    if (!detail::CopiesUncached)
        return Format(block, count, place, out);
    // The first line, of any length, goes through the cache; the rest is
    // formatted in pieces of whole lines into a buffer that stays in the
    // nearest cache, then streamed out.
    std::size_t Written = 0;
    if (count > 0 && place == TBlockPlace::First) {
        const std::size_t First = std::min(count, Compiled->Columns);
        Written = Format(block, First, place, out);
        block += First;
        count -= First;
    }
    constexpr std::size_t PieceText = 16384;
    static_assert(PieceText >= detail::MaxRunText);
    alignas(64) char Piece[PieceText + LineFormatterSlack];
    const auto LineText =
        static_cast<std::size_t>(Compiled->LineText(static_cast<std::int64_t>(Compiled->Columns)));
    const std::size_t PieceBytes = PieceText / LineText * Compiled->Columns;
    for (std::size_t At = 0; At < count; At += PieceBytes) {
        const std::size_t Length =
            Format(block + At, std::min(PieceBytes, count - At), TBlockPlace::Later, Piece);
        detail::CopyUncached(out + Written, Piece, Length);
        Written += Length;
    }
    return Written;
}

std::vector<TProcessorFeatures> LineKernelLevels(TProcessorFeatures host) {
    // The host's features taken on one instruction set at a time.
    std::vector<TProcessorFeatures> Levels = {{}};
    TProcessorFeatures Level;
    for (bool TProcessorFeatures::*Feature :
         {&TProcessorFeatures::Ssse3, &TProcessorFeatures::Avx2, &TProcessorFeatures::Avx512F,
          &TProcessorFeatures::Avx512Bw, &TProcessorFeatures::Avx512Vbmi}) {
        Level.*Feature = host.*Feature;
        if (detail::X86LineKernel(Level) != detail::X86LineKernel(Levels.back()))
            Levels.push_back(Level);
    }
    return Levels;
}

} // namespace dblist

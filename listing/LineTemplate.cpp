#include "LineTemplate.h"

#include <algorithm>
#include <limits>

namespace dblist::detail {
namespace {

// One character of a full line that is not the text's first: a constant, or
// the high or low digit of one of the line's bytes.
struct TLineCell {
    enum TKind : std::uint8_t { Constant, High, Low };
    TKind Kind = Constant;
    char Character = 0;
    std::size_t Byte = 0;
};

std::vector<TLineCell> LineCells(const TLineSpelling& spelling, std::size_t columns) {
    std::vector<TLineCell> Cells;
    const auto AddConstants = [&Cells](std::string_view text) {
        for (const char Character : text)
            Cells.push_back({TLineCell::Constant, Character, 0});
    };
    AddConstants(spelling.LineStart);
    for (std::size_t Byte = 0; Byte < columns; ++Byte) {
        if (Byte > 0)
            AddConstants(spelling.Separator);
        AddConstants(spelling.EntryPrefix);
        Cells.push_back({TLineCell::High, 0, Byte});
        Cells.push_back({TLineCell::Low, 0, Byte});
        AddConstants(spelling.EntrySuffix);
    }
    AddConstants(spelling.LineEnd);
    return Cells;
}

// The lines a run holds: the count whose windows waste the least of their
// width on the run's end, the fewest of equals, within 4096 characters
// unless a single line is longer.
std::size_t RunLines(std::size_t lineText, std::size_t width) {
    constexpr std::size_t MaxLines = 32, TextLimit = 4096;
    std::size_t Best = 1;
    double BestShare = 0;
    for (std::size_t Lines = 1; Lines <= MaxLines; ++Lines) {
        const std::size_t Text = Lines * lineText;
        if (Lines > 1 && Text > TextLimit)
            break;
        const std::size_t Windows = (Text + width - 1) / width;
        const double Share = static_cast<double>(Text) / static_cast<double>(Windows * width);
        if (Share > BestShare) {
            Best = Lines;
            BestShare = Share;
        }
    }
    return Best;
}

} // namespace

TLineTemplate CompileLineTemplate(const TLineSpelling& spelling, std::size_t columns,
                                  TWindowShape shape) {
    const std::vector<TLineCell> Cells = LineCells(spelling, columns);
    TLineTemplate Run;
    Run.Lines = RunLines(Cells.size(), shape.Width);
    Run.Bytes = Run.Lines * columns;
    Run.Text = Run.Lines * Cells.size();
    Run.Windows = (Run.Text + shape.Width - 1) / shape.Width;
    const std::size_t WindowBytes = Run.Windows * shape.Width;
    Run.IndexLines.resize((WindowBytes + 63) / 64);
    Run.ConstantLines.resize(Run.IndexLines.size());
    Run.DigitMasks.assign(Run.Windows, 0);
    std::uint8_t* const Indexes = Run.IndexLines.front().Bytes;
    std::uint8_t* const Constants = Run.ConstantLines.front().Bytes;
    const char* const Digits = spelling.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::copy(Digits, Digits + 16, Run.Digits.begin());

    const std::size_t LaneWidth = shape.Width / shape.Lanes;
    for (std::size_t Lane = 0; Lane < Run.Windows * shape.Lanes; ++Lane) {
        // The lane's characters: past the run's text they are constants,
        // which the next run overwrites.
        const std::size_t First = Lane * LaneWidth, End = First + LaneWidth;
        const auto CellAt = [&](std::size_t at) {
            TLineCell Cell = at < Run.Text ? Cells[at % Cells.size()] : TLineCell{};
            Cell.Byte += at < Run.Text ? at / Cells.size() * columns : 0;
            return Cell;
        };
        std::size_t Source = std::numeric_limits<std::size_t>::max();
        for (std::size_t At = First; At < End; ++At)
            if (const TLineCell Cell = CellAt(At); Cell.Kind != TLineCell::Constant)
                Source = std::min(Source, Cell.Byte);
        if (Source == std::numeric_limits<std::size_t>::max())
            Source = 0;
        Run.Sources.push_back(static_cast<std::uint32_t>(Source));
        Run.LoadEnd = std::max(Run.LoadEnd, Source + shape.HexBytes);
        for (std::size_t At = First; At < End; ++At) {
            const TLineCell Cell = CellAt(At);
            if (Cell.Kind == TLineCell::Constant) {
                Indexes[At] = 0x80;
                Constants[At] = static_cast<std::uint8_t>(Cell.Character);
            } else {
                Indexes[At] = static_cast<std::uint8_t>(2 * (Cell.Byte - Source) +
                                                        (Cell.Kind == TLineCell::Low ? 1 : 0));
                Constants[At] = 0;
                if (shape.Width == 64)
                    Run.DigitMasks[At / 64] |= std::uint64_t{1} << (At % 64);
            }
        }
    }
    return Run;
}

} // namespace dblist::detail

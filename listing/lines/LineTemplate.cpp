#include "LineTemplate.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace dblist::detail {
namespace {

// One character of a full line that is not the text's first: a constant, or
// a digit of one of the line's bytes, the plane saying which: hexadecimal
// high and low, or octal from the most significant.
struct TLineCell {
    enum TKind : std::uint8_t { Constant, Digit };
    TKind Kind = Constant;
    char Character = 0;
    std::size_t Byte = 0;
    std::size_t Plane = 0;
};

std::vector<TLineCell> LineCells(const TLineSpelling& spelling, std::size_t columns) {
    std::vector<TLineCell> Cells;
    const auto AddConstants = [&Cells](std::string_view text) {
        for (const char Character : text)
            Cells.push_back({TLineCell::Constant, Character, 0, 0});
    };
    const std::size_t Planes = spelling.Digits == TLineDigits::Octal ? 3 : 2;
    const std::size_t Group = spelling.EntryBytes;
    AddConstants(spelling.LineStart);
    for (std::size_t Entry = 0; Entry < columns / Group; ++Entry) {
        if (Entry > 0)
            AddConstants(spelling.Separator);
        AddConstants(spelling.EntryPrefix);
        // A number's most significant byte comes first: its last, or in
        // big-endian its first.
        for (std::size_t Digit = 0; Digit < Group; ++Digit) {
            const std::size_t Place = spelling.BigEndian ? Digit : Group - 1 - Digit;
            for (std::size_t Plane = 0; Plane < Planes; ++Plane)
                Cells.push_back({TLineCell::Digit, 0, Entry * Group + Place, Plane});
        }
        AddConstants(spelling.EntrySuffix);
    }
    AddConstants(spelling.LineEnd);
    return Cells;
}

// The lines a run holds: the count whose windows waste the least of their
// width on the run's end, the most of equals, as the vector kernels pay for
// each run's start; within 4096 characters unless a single line is longer.
std::size_t RunLines(std::size_t lineText, std::size_t width) {
    constexpr std::size_t TextLimit = 4096;
    std::size_t Best = 1, BestText = lineText, BestCovered = (lineText + width - 1) / width * width;
    for (std::size_t Lines = 2; Lines * lineText <= TextLimit; ++Lines) {
        const std::size_t Text = Lines * lineText, Covered = (Text + width - 1) / width * width;
        if (Text * BestCovered >= BestText * Covered) {
            Best = Lines;
            BestText = Text;
            BestCovered = Covered;
        }
    }
    return Best;
}

// The bytes a lane's characters show, first and last; none when
// First > Last.
struct TByteSpan {
    std::size_t First = std::numeric_limits<std::size_t>::max(), Last = 0;
    void Add(const TByteSpan& other) {
        First = std::min(First, other.First);
        Last = std::max(Last, other.Last);
    }
};

// The most windows a group can take whose lanes each show no more bytes than
// they load.
std::size_t GroupWindows(const std::vector<TByteSpan>& laneSpans, const TWindowShape& shape) {
    const std::size_t Windows = laneSpans.size() / shape.Lanes;
    for (std::size_t Group = shape.MaxGroupWindows; Group > 1; --Group) {
        bool Fits = true;
        for (std::size_t First = 0; First < Windows && Fits; First += Group)
            for (std::size_t Lane = 0; Lane < shape.Lanes; ++Lane) {
                TByteSpan Span;
                for (std::size_t Window = First; Window < std::min(First + Group, Windows);
                     ++Window)
                    Span.Add(laneSpans[Window * shape.Lanes + Lane]);
                Fits = Fits && (Span.First > Span.Last || Span.Last - Span.First < shape.HexBytes);
            }
        if (Fits)
            return Group;
    }
    return 1;
}

} // namespace

std::optional<TLineTemplate> CompileLineTemplate(const TLineSpelling& spelling, std::size_t columns,
                                                 TWindowShape shape) {
    // Three planes of octal digits have no interleaved order.
    if (spelling.Digits == TLineDigits::Octal && shape.Indexing == TWindowShape::Interleaved)
        return std::nullopt;
    const std::vector<TLineCell> Cells = LineCells(spelling, columns);
    TLineTemplate Run;
    Run.Lines = RunLines(Cells.size(), shape.Width);
    Run.Bytes = Run.Lines * columns;
    Run.Text = Run.Lines * Cells.size();
    Run.Windows = (Run.Text + shape.Width - 1) / shape.Width;
    const char* const Digits = spelling.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::copy(Digits, Digits + 16, Run.Digits.begin());

    // The run's characters; past its text they are constants, which the next
    // run overwrites.
    const auto CellAt = [&](std::size_t at) {
        if (at >= Run.Text)
            return TLineCell{};
        TLineCell Cell = Cells[at % Cells.size()];
        Cell.Byte += at / Cells.size() * columns;
        return Cell;
    };
    const std::size_t LaneWidth = shape.Width / shape.Lanes;
    std::vector<TByteSpan> LaneSpans(Run.Windows * shape.Lanes);
    for (std::size_t At = 0; At < Run.Windows * shape.Width; ++At)
        if (const TLineCell Cell = CellAt(At); Cell.Kind == TLineCell::Digit)
            LaneSpans[At / LaneWidth].Add({Cell.Byte, Cell.Byte});
    // A window whose lanes show more bytes than they load cannot be made.
    for (const TByteSpan& Span : LaneSpans)
        if (Span.First <= Span.Last && Span.Last - Span.First >= shape.HexBytes)
            return std::nullopt;
    Run.GroupWindows = GroupWindows(LaneSpans, shape);

    const std::size_t Groups = (Run.Windows + Run.GroupWindows - 1) / Run.GroupWindows;
    for (std::size_t Group = 0; Group < Groups; ++Group)
        for (std::size_t Lane = 0; Lane < shape.Lanes; ++Lane) {
            TByteSpan Span;
            for (std::size_t Window = Group * Run.GroupWindows;
                 Window < std::min((Group + 1) * Run.GroupWindows, Run.Windows); ++Window)
                Span.Add(LaneSpans[Window * shape.Lanes + Lane]);
            const std::size_t Source = Span.First > Span.Last ? 0 : Span.First;
            Run.Sources.push_back(static_cast<std::uint32_t>(Source));
            Run.LoadEnd = std::max(Run.LoadEnd, Source + shape.LoadBytes);
        }

    Run.IndexLines.resize((Run.Windows * shape.Width + 63) / 64);
    Run.ConstantLines.resize(Run.IndexLines.size());
    if (shape.TwoTables)
        Run.HighIndexLines.resize(Run.IndexLines.size());
    Run.DigitMasks.assign(Run.Windows, 0);
    std::uint8_t* const Indexes = Run.IndexLines.front().Bytes;
    std::uint8_t* const Constants = Run.ConstantLines.front().Bytes;
    std::uint8_t* const HighIndexes = shape.TwoTables ? Run.HighIndexLines.front().Bytes : nullptr;
    for (std::size_t At = 0; At < Run.Windows * shape.Width; ++At) {
        const TLineCell Cell = CellAt(At);
        const std::size_t Window = At / shape.Width, Lane = At % shape.Width / LaneWidth;
        const std::size_t Byte =
            Cell.Byte - Run.Sources[Window / Run.GroupWindows * shape.Lanes + Lane];
        if (Cell.Kind == TLineCell::Constant) {
            const auto Character = static_cast<std::uint8_t>(Cell.Character);
            Indexes[At] = shape.Indexing != TWindowShape::Split ? 0x80 : Character;
            if (HighIndexes != nullptr)
                HighIndexes[At] = 0x80;
            Constants[At] = Character;
        } else if (shape.Indexing != TWindowShape::Split) {
            const std::size_t Index = shape.Indexing == TWindowShape::Interleaved
                                          ? 2 * Byte + Cell.Plane
                                          : Cell.Plane * shape.HexBytes + Byte;
            Indexes[At] = static_cast<std::uint8_t>(Index < 16 ? Index : 0x80);
            if (HighIndexes != nullptr)
                HighIndexes[At] = static_cast<std::uint8_t>(Index < 16 ? 0x80 : Index - 16);
        } else {
            Indexes[At] = static_cast<std::uint8_t>(Cell.Plane * shape.HexBytes + Byte);
            Run.DigitMasks[Window] |= std::uint64_t{1} << (At % shape.Width);
        }
    }
    return Run;
}

} // namespace dblist::detail

#include "LineTable.h"

#include <cstring>

namespace dblist::detail {
namespace {

std::array<char, 16> Padded(std::string_view text) {
    std::array<char, 16> Piece{};
    text.copy(Piece.data(), Piece.size());
    return Piece;
}

} // namespace

TLineTable::TLineTable(const TLineSpelling& spelling)
    : Start(Padded(spelling.LineStart)), End(Padded(spelling.LineEnd)),
      StartSize(spelling.LineStart.size()), EndSize(spelling.LineEnd.size()),
      SeparatorSize(spelling.Separator.size()), FirstStart(spelling.FirstLineStart) {
    const char* const Digits = spelling.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    const std::size_t Step =
        spelling.EntryPrefix.size() + 2 + spelling.EntrySuffix.size() + SeparatorSize;
    // Every entry is the same but for its two digits: one is spelled, then
    // copied to each place with its digits put in.
    std::array<char, 16> Entry{};
    char* At = Entry.data() + spelling.EntryPrefix.copy(Entry.data(), 16);
    char* const DigitsAt = At;
    At += 2;
    At += spelling.EntrySuffix.copy(At, 16);
    spelling.Separator.copy(At, 16);
    const std::size_t Store = Step <= 8 ? 8 : 16;
    for (std::size_t Value = 0; Value < 256; ++Value) {
        DigitsAt[0] = Digits[Value >> 4];
        DigitsAt[1] = Digits[Value & 15];
        std::memcpy(Entries.data() + Value * Store, Entry.data(), Step);
    }
    ChooseWriters(Step, std::make_index_sequence<17>());
}

template <std::size_t... Steps>
void TLineTable::ChooseWriters(std::size_t step, std::index_sequence<Steps...>) {
    constexpr TBodyWriter* BodyWriters[] = {WriteEntriesAndEnd<Steps>...};
    constexpr TLinesWriter* LinesWriters[] = {WriteLinesOf<Steps>...};
    BodyWriter = BodyWriters[step];
    LinesWriter = LinesWriters[step];
}

// A line's pieces held where the stores of text, which may alias anything,
// cannot make the compiler read them again. It writes four entries at a
// time, each in one move of 8 or 16 characters; the last entry's separator
// is taken back and the line's end written over it.
template <std::size_t Step>
struct TLinePieces {
    static constexpr std::size_t Store = Step <= 8 ? 8 : 16;
    const char* Entries;
    std::array<char, 16> Start, End;
    std::size_t StartSize, EndSize, SeparatorSize;

    [[gnu::always_inline]] char* WriteEntriesAndEnd(const std::uint8_t* bytes, std::size_t count,
                                                    char* out) const {
        const auto Put = [this](char* at, std::uint8_t byte) {
            std::memcpy(at, Entries + byte * Store, Store);
        };
        const std::uint8_t* const BytesEnd = bytes + count;
        for (; BytesEnd - bytes >= 4; bytes += 4, out += 4 * Step) {
            Put(out, bytes[0]);
            Put(out + Step, bytes[1]);
            Put(out + 2 * Step, bytes[2]);
            Put(out + 3 * Step, bytes[3]);
        }
        for (; bytes != BytesEnd; ++bytes, out += Step)
            Put(out, *bytes);
        out -= SeparatorSize;
        std::memcpy(out, End.data(), End.size());
        return out + EndSize;
    }
};

template <std::size_t Step>
TLinePieces<Step> TLineTable::Pieces() const {
    return {Entries.data(), Start, End, StartSize, EndSize, SeparatorSize};
}

template <std::size_t Step>
char* TLineTable::WriteEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                     std::size_t count, char* out) {
    return table.Pieces<Step>().WriteEntriesAndEnd(bytes, count, out);
}

template <std::size_t Step>
char* TLineTable::WriteLinesOf(const TLineTable& table, const std::uint8_t* bytes,
                               std::size_t lines, std::size_t columns, char* out) {
    const TLinePieces<Step> Line = table.Pieces<Step>();
    for (; lines > 0; --lines, bytes += columns) {
        std::memcpy(out, Line.Start.data(), Line.Start.size());
        out = Line.WriteEntriesAndEnd(bytes, columns, out + Line.StartSize);
    }
    return out;
}

char* TLineTable::WriteFirstLine(const std::uint8_t* bytes, std::size_t count, char* out) const {
    std::memcpy(out, FirstStart.data(), FirstStart.size());
    return BodyWriter(*this, bytes, count, out + FirstStart.size());
}

} // namespace dblist::detail

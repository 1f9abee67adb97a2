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
      SeparatorSize(spelling.Separator.size()),
      Step(spelling.EntryPrefix.size() + 2 + spelling.EntrySuffix.size() + SeparatorSize),
      FirstStart(spelling.FirstLineStart) {
    const char* const Digits = spelling.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    for (std::size_t Value = 0; Value < 256; ++Value) {
        const std::string Entry = std::string(spelling.EntryPrefix) + Digits[Value >> 4] +
                                  Digits[Value & 15] + std::string(spelling.EntrySuffix) +
                                  std::string(spelling.Separator);
        Entries[Value] = Padded(Entry);
    }
}

template <std::size_t Store>
char* TLineTable::WriteEntries(const std::uint8_t* bytes, std::size_t count, char* out) const {
    for (const std::uint8_t* const BytesEnd = bytes + count; bytes != BytesEnd;
         ++bytes, out += Step)
        std::memcpy(out, Entries[*bytes].data(), Store);
    return out;
}

// The last entry's separator is taken back and the line's end written over it.
char* TLineTable::WriteEntriesAndEnd(const std::uint8_t* bytes, std::size_t count,
                                     char* out) const {
    out = Step <= 8 ? WriteEntries<8>(bytes, count, out) : WriteEntries<16>(bytes, count, out);
    out -= SeparatorSize;
    std::memcpy(out, End.data(), End.size());
    return out + EndSize;
}

char* TLineTable::WriteFirstLine(const std::uint8_t* bytes, std::size_t count, char* out) const {
    std::memcpy(out, FirstStart.data(), FirstStart.size());
    return WriteEntriesAndEnd(bytes, count, out + FirstStart.size());
}

char* TLineTable::WriteLine(const std::uint8_t* bytes, std::size_t count, char* out) const {
    std::memcpy(out, Start.data(), Start.size());
    return WriteEntriesAndEnd(bytes, count, out + StartSize);
}

char* TLineTable::WriteLines(const std::uint8_t* bytes, std::size_t lines, std::size_t columns,
                             char* out) const {
    for (std::size_t Line = 0; Line < lines; ++Line, bytes += columns)
        out = WriteLine(bytes, columns, out);
    return out;
}

} // namespace dblist::detail

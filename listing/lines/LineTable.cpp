#include "LineTable.h"

#include <bit>
#include <cstring>

namespace dblist::detail {
namespace {

std::array<char, 16> Padded(std::string_view text) {
    std::array<char, 16> Piece{};
    text.copy(Piece.data(), Piece.size());
    return Piece;
}

// The digits of a byte, most significant first.
std::string ByteDigits(std::uint8_t value, const TLineSpelling& spelling) {
    return ByteDigitsText(value, spelling.Digits, spelling.UpperCase);
}

// The hexadecimal digits of the number of Bytes bytes, most significant
// first, in either case by letterGap: the number's bytes in the order they
// are written, each spread to two lanes of a 64-bit word, high nibble
// first, then turned into characters at once. It stores 8 characters for
// an entry of 2 bytes, of which the next entry's overwrite the last 4.
template <std::size_t Bytes, bool BigEndian>
[[gnu::always_inline]] inline void PutWordDigits(const std::uint8_t* bytes, std::uint64_t letterGap,
                                                 char* out) {
    const auto Ascii = [letterGap](std::uint64_t nibbles) {
        const std::uint64_t Letters = (nibbles + 0x0606060606060606u) >> 4 & 0x0101010101010101u;
        return nibbles + 0x3030303030303030u + Letters * letterGap;
    };
    // Four bytes to eight nibbles, both in memory order: each byte to a
    // 16-bit lane of its own, its high nibble in the lane's first byte in
    // memory, its low nibble in the other.
    const auto Spread = [](std::uint32_t four) {
        std::uint64_t Lanes = four;
        Lanes = (Lanes | Lanes << 16) & 0x0000FFFF0000FFFFu;
        Lanes = (Lanes | Lanes << 8) & 0x00FF00FF00FF00FFu;
        const std::uint64_t High = Lanes >> 4 & 0x000F000F000F000Fu,
                            Low = Lanes & 0x000F000F000F000Fu;
        if constexpr (std::endian::native == std::endian::little)
            return High | Low << 8;
        else
            return High << 8 | Low;
    };
    // The bytes in the order they are written, most significant first: a
    // little-endian number's reversed.
    if constexpr (Bytes == 8) {
        std::uint64_t Number;
        std::memcpy(&Number, bytes, 8);
        if constexpr (!BigEndian)
            Number = __builtin_bswap64(Number);
        std::uint32_t First, Second;
        std::memcpy(&First, &Number, 4);
        std::memcpy(&Second, reinterpret_cast<const char*>(&Number) + 4, 4);
        const std::uint64_t High = Ascii(Spread(First)), Low = Ascii(Spread(Second));
        std::memcpy(out, &High, 8);
        std::memcpy(out + 8, &Low, 8);
    } else if constexpr (Bytes == 4) {
        std::uint32_t Number;
        std::memcpy(&Number, bytes, 4);
        if constexpr (!BigEndian)
            Number = __builtin_bswap32(Number);
        const std::uint64_t Digits = Ascii(Spread(Number));
        std::memcpy(out, &Digits, 8);
    } else {
        static_assert(Bytes == 2);
        std::uint16_t Number;
        std::memcpy(&Number, bytes, 2);
        if constexpr (!BigEndian)
            Number = __builtin_bswap16(Number);
        std::uint32_t Four = 0;
        std::memcpy(&Four, &Number, 2);
        const std::uint64_t Digits = Ascii(Spread(Four));
        std::memcpy(out, &Digits, 8);
    }
}

} // namespace

TLineTable::TLineTable(const TLineSpelling& spelling)
    : Start(Padded(spelling.LineStart)), End(Padded(spelling.LineEnd)),
      StartSize(spelling.LineStart.size()), EndSize(spelling.LineEnd.size()),
      SeparatorSize(spelling.Separator.size()), FirstStart(spelling.FirstLineStart) {
    if (spelling.EntryBytes > 1) {
        WordPrefix = Padded(spelling.EntryPrefix);
        WordPrefixSize = spelling.EntryPrefix.size();
        WordSuffix = Padded(std::string(spelling.EntrySuffix) + std::string(spelling.Separator));
        WordSuffixSize = spelling.EntrySuffix.size() + SeparatorSize;
        LetterGap = spelling.UpperCase ? 'A' - '9' - 1 : 'a' - '9' - 1;
        const bool Big = spelling.BigEndian;
        if (spelling.EntryBytes == 2)
            Big ? ChooseWordWriters<2, true>() : ChooseWordWriters<2, false>();
        else if (spelling.EntryBytes == 4)
            Big ? ChooseWordWriters<4, true>() : ChooseWordWriters<4, false>();
        else
            Big ? ChooseWordWriters<8, true>() : ChooseWordWriters<8, false>();
        return;
    }
    const std::size_t Step = spelling.EntryPrefix.size() + MostDigits(spelling.Digits) +
                             spelling.EntrySuffix.size() + SeparatorSize;
    const std::size_t Store = Step <= 8 ? 8 : 16;
    for (std::size_t Value = 0; Value < 256; ++Value) {
        const std::string Entry = std::string(spelling.EntryPrefix) +
                                  ByteDigits(static_cast<std::uint8_t>(Value), spelling) +
                                  std::string(spelling.EntrySuffix) +
                                  std::string(spelling.Separator);
        Entry.copy(Entries.data() + Value * Store, Step);
        EntrySizes[Value] = static_cast<std::uint8_t>(Entry.size());
        // Seven characters at most, and the size in the eighth.
        std::array<char, 8> Sized{};
        Entry.copy(Sized.data(), 7);
        Sized[7] = static_cast<char>(Entry.size());
        std::memcpy(&SizedEntries[Value], Sized.data(), 8);
    }
    if (!DigitsOfOneWidth(spelling.Digits) && Step <= 7) {
        BodyWriter = WriteSizedEntriesAndEnd;
        LinesWriter = WriteSizedLines;
        return;
    }
    if (!DigitsOfOneWidth(spelling.Digits)) {
        BodyWriter = Store == 8 ? WriteVaryingEntriesAndEnd<8> : WriteVaryingEntriesAndEnd<16>;
        LinesWriter = Store == 8 ? WriteVaryingLinesOf<8> : WriteVaryingLinesOf<16>;
        return;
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

// What every line's pieces share: its start, and its end written over the
// last entry's separator.
struct TLineEnds {
    std::array<char, 16> Start, End;
    std::size_t StartSize, EndSize, SeparatorSize;

    [[gnu::always_inline]] char* EndLine(char* out) const {
        out -= SeparatorSize;
        std::memcpy(out, End.data(), End.size());
        return out + EndSize;
    }
};

namespace {

// Lines of columns entries each, from their start on, by the pieces' own
// writing of entries.
template <typename TPieces>
[[gnu::always_inline]] inline char* WriteLinesWith(const TPieces& line, const std::uint8_t* bytes,
                                                   std::size_t lines, std::size_t columns,
                                                   char* out) {
    for (; lines > 0; --lines, bytes += columns) {
        std::memcpy(out, line.Start.data(), line.Start.size());
        out = line.WriteEntriesAndEnd(bytes, columns, out + line.StartSize);
    }
    return out;
}

} // namespace

TLineEnds TLineTable::Ends() const {
    return {Start, End, StartSize, EndSize, SeparatorSize};
}

// A line's pieces held where the stores of text, which may alias anything,
// cannot make the compiler read them again. It writes four entries at a
// time, each in one move of 8 or 16 characters; the last entry's separator
// is taken back and the line's end written over it.
template <std::size_t Step>
struct TLinePieces : TLineEnds {
    static constexpr std::size_t Store = Step <= 8 ? 8 : 16;
    const char* Entries;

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
        return EndLine(out);
    }
};

template <std::size_t Step>
TLinePieces<Step> TLineTable::Pieces() const {
    return {Ends(), Entries.data()};
}

template <std::size_t Step>
char* TLineTable::WriteEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                     std::size_t count, char* out) {
    return table.Pieces<Step>().WriteEntriesAndEnd(bytes, count, out);
}

template <std::size_t Step>
char* TLineTable::WriteLinesOf(const TLineTable& table, const std::uint8_t* bytes,
                               std::size_t lines, std::size_t columns, char* out) {
    return WriteLinesWith(table.Pieces<Step>(), bytes, lines, columns, out);
}

// Entries that vary in width: each stored whole, then stepped past by its
// own size, which the next overwrites the rest of.
template <std::size_t Store>
struct TVaryingPieces : TLineEnds {
    const char* Entries;
    const std::uint8_t* EntrySizes;

    [[gnu::always_inline]] char* WriteEntriesAndEnd(const std::uint8_t* bytes, std::size_t count,
                                                    char* out) const {
        const auto Put = [this](char* at, std::uint8_t byte) {
            std::memcpy(at, Entries + byte * Store, Store);
            return at + EntrySizes[byte];
        };
        const std::uint8_t* const BytesEnd = bytes + count;
        for (; BytesEnd - bytes >= 4; bytes += 4) {
            out = Put(out, bytes[0]);
            out = Put(out, bytes[1]);
            out = Put(out, bytes[2]);
            out = Put(out, bytes[3]);
        }
        for (; bytes != BytesEnd; ++bytes)
            out = Put(out, *bytes);
        return EndLine(out);
    }
};

template <std::size_t Store>
TVaryingPieces<Store> TLineTable::VaryingPieces() const {
    return {Ends(), Entries.data(), EntrySizes.data()};
}

template <std::size_t Store>
char* TLineTable::WriteVaryingEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                            std::size_t count, char* out) {
    return table.VaryingPieces<Store>().WriteEntriesAndEnd(bytes, count, out);
}

template <std::size_t Store>
char* TLineTable::WriteVaryingLinesOf(const TLineTable& table, const std::uint8_t* bytes,
                                      std::size_t lines, std::size_t columns, char* out) {
    return WriteLinesWith(table.VaryingPieces<Store>(), bytes, lines, columns, out);
}

// Entries of varying width in 8 characters, the eighth their size: one load
// a byte gives both the text to store and the step past it.
struct TSizedPieces : TLineEnds {
    const std::uint64_t* Entries;

    [[gnu::always_inline]] char* WriteEntriesAndEnd(const std::uint8_t* bytes, std::size_t count,
                                                    char* out) const {
        const auto Put = [this](char* at, std::uint8_t byte) {
            const std::uint64_t Entry = Entries[byte];
            std::memcpy(at, &Entry, 8);
            if constexpr (std::endian::native == std::endian::little)
                return at + (Entry >> 56);
            else
                return at + (Entry & 0xFF);
        };
        const std::uint8_t* const BytesEnd = bytes + count;
        // Eight bytes a load where the first is the number's lowest.
        if constexpr (std::endian::native == std::endian::little)
            for (; BytesEnd - bytes >= 8; bytes += 8) {
                std::uint64_t Eight;
                std::memcpy(&Eight, bytes, 8);
                for (int Byte = 0; Byte < 8; ++Byte, Eight >>= 8)
                    out = Put(out, static_cast<std::uint8_t>(Eight));
            }
        for (; bytes != BytesEnd; ++bytes)
            out = Put(out, *bytes);
        return EndLine(out);
    }
};

TSizedPieces TLineTable::SizedPieces() const {
    return {Ends(), SizedEntries.data()};
}

char* TLineTable::WriteSizedEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                          std::size_t count, char* out) {
    return table.SizedPieces().WriteEntriesAndEnd(bytes, count, out);
}

char* TLineTable::WriteSizedLines(const TLineTable& table, const std::uint8_t* bytes,
                                  std::size_t lines, std::size_t columns, char* out) {
    return WriteLinesWith(table.SizedPieces(), bytes, lines, columns, out);
}

template <std::size_t Bytes, bool BigEndian>
void TLineTable::ChooseWordWriters() {
    BodyWriter = WriteWordsAndEnd<Bytes, BigEndian>;
    LinesWriter = WriteWordLines<Bytes, BigEndian>;
}

template <std::size_t Bytes, bool BigEndian>
char* TLineTable::WriteWordsAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                   std::size_t count, char* out) {
    const TPiece Prefix = table.WordPrefix, Suffix = table.WordSuffix;
    const std::size_t PrefixSize = table.WordPrefixSize, SuffixSize = table.WordSuffixSize;
    const std::uint64_t LetterGap = table.LetterGap;
    constexpr std::size_t Digits = 2 * Bytes;
    for (const std::uint8_t* const BytesEnd = bytes + count; bytes != BytesEnd; bytes += Bytes) {
        std::memcpy(out, Prefix.data(), Prefix.size());
        out += PrefixSize;
        PutWordDigits<Bytes, BigEndian>(bytes, LetterGap, out);
        std::memcpy(out + Digits, Suffix.data(), Suffix.size());
        out += Digits + SuffixSize;
    }
    out -= table.SeparatorSize;
    std::memcpy(out, table.End.data(), table.End.size());
    return out + table.EndSize;
}

template <std::size_t Bytes, bool BigEndian>
char* TLineTable::WriteWordLines(const TLineTable& table, const std::uint8_t* bytes,
                                 std::size_t lines, std::size_t columns, char* out) {
    for (; lines > 0; --lines, bytes += columns) {
        std::memcpy(out, table.Start.data(), table.Start.size());
        out = WriteWordsAndEnd<Bytes, BigEndian>(table, bytes, columns, out + table.StartSize);
    }
    return out;
}

char* TLineTable::WriteFirstLine(const std::uint8_t* bytes, std::size_t count, char* out) const {
    std::memcpy(out, FirstStart.data(), FirstStart.size());
    return BodyWriter(*this, bytes, count, out + FirstStart.size());
}

} // namespace dblist::detail

#include "WrittenLines.h"

#include "ByteParsers.h"

#include <cstring>

namespace dblist {
namespace {

using TPairs = const std::int16_t*;

inline int Pair(TPairs pairs, const char* at) {
    return pairs[static_cast<unsigned char>(at[0]) << 8 | static_cast<unsigned char>(at[1])];
}

// The text after the line break at at, or nullptr where none is.
inline const char* AfterBreak(const char* at, const char* end) {
    if (at < end && at[0] == '\n')
        return at + 1;
    if (end - at >= 2 && at[0] == '\r' && at[1] == '\n')
        return at + 2;
    return nullptr;
}

// Numbers of all their digits separated by ',' alone: 0xFF or 0FFh for a
// byte, 0x0706050403020100 or 00706050403020100h for eight.
template <bool Prefixed, std::size_t Bytes>
const char* NumberList(const char* at, const char* end, TPairs pairs, std::uint8_t* out,
                       std::size_t& count) {
    constexpr std::ptrdiff_t Size = 2 * Bytes + 2;
    std::uint8_t* const First = out;
    for (;;) {
        // The number and what follows it, a ',' or a line break.
        if (end - at <= Size || at[0] != '0' || (Prefixed ? at[1] != 'x' : at[Size - 1] != 'h'))
            return nullptr;
        const char* const Digits = at + (Prefixed ? 2 : 1);
        int Invalid = 0;
        for (std::size_t Byte = 0; Byte < Bytes; ++Byte) {
            const int Value = Pair(pairs, Digits + 2 * Byte);
            Invalid |= Value;
            out[Bytes - 1 - Byte] = static_cast<std::uint8_t>(Value);
        }
        if (Invalid < 0)
            return nullptr;
        out += Bytes;
        at += Size;
        if (*at != ',') {
            count = static_cast<std::size_t>(out - First);
            return AfterBreak(at, end);
        }
        ++at;
    }
}

// 0xff separated by ", ", and perhaps a ',' after the last.
const char* CArray(const char* at, const char* end, TPairs pairs, std::uint8_t* out,
                   std::size_t& count) {
    std::uint8_t* const First = out;
    for (;;) {
        if (end - at <= 4 || at[0] != '0' || at[1] != 'x')
            return nullptr;
        const int Value = Pair(pairs, at + 2);
        if (Value < 0)
            return nullptr;
        *out++ = static_cast<std::uint8_t>(Value);
        at += 4;
        if (*at == ',' && ++at < end && *at == ' ') {
            ++at;
            continue;
        }
        count = static_cast<std::size_t>(out - First);
        return AfterBreak(at, end);
    }
}

inline bool IsOctal(char c) {
    return c >= '0' && c <= '7';
}

// Escapes of four characters each up to the closing quote: \377 (GNU as,
// whose \ takes at most three octal digits) or \xff (C, whose \x takes
// every hexadecimal digit after it, so a '\' or the quote must follow).
template <bool Hex>
const char* Escapes(const char* at, const char* end, TPairs pairs, std::uint8_t* out,
                    std::size_t& count) {
    std::uint8_t* const First = out;
    for (;;) {
        if (at == end)
            return nullptr;
        if (at[0] == '"') {
            count = static_cast<std::size_t>(out - First);
            return AfterBreak(at + 1, end);
        }
        if (end - at <= 4 || at[0] != '\\')
            return nullptr;
        if constexpr (Hex) {
            const int Value = Pair(pairs, at + 2);
            if (at[1] != 'x' || Value < 0)
                return nullptr;
            *out++ = static_cast<std::uint8_t>(Value);
        } else {
            if (at[1] < '0' || at[1] > '3' || !IsOctal(at[2]) || !IsOctal(at[3]))
                return nullptr;
            *out++ =
                static_cast<std::uint8_t>((at[1] - '0') << 6 | (at[2] - '0') << 3 | (at[3] - '0'));
        }
        at += 4;
    }
}

const char* ReadEntries(TWrittenEntries entries, const char* at, const char* end, TPairs pairs,
                        std::uint8_t* out, std::size_t& count) {
    switch (entries) {
    case TWrittenEntries::SuffixHBytes:
        return NumberList<false, 1>(at, end, pairs, out, count);
    case TWrittenEntries::SuffixHQuads:
        return NumberList<false, 8>(at, end, pairs, out, count);
    case TWrittenEntries::PrefixBytes:
        return NumberList<true, 1>(at, end, pairs, out, count);
    case TWrittenEntries::PrefixQuads:
        return NumberList<true, 8>(at, end, pairs, out, count);
    case TWrittenEntries::CArray:
        return CArray(at, end, pairs, out, count);
    case TWrittenEntries::OctalEscapes:
        return Escapes<false>(at, end, pairs, out, count);
    case TWrittenEntries::HexEscapes:
        return Escapes<true>(at, end, pairs, out, count);
    }
    return nullptr;
}

// Bytes take two characters of text at least (eight in sixteen digits and
// more), so a line's bytes fit in half its length.
constexpr std::size_t MostLineBytes = LongestWrittenLine / 2;

} // namespace

std::size_t ReadWrittenLines(std::string_view text, std::span<const TWrittenLine> shapes,
                             TDecodedBytes& bytes, std::int64_t& lines) {
    const TPairs Pairs = HexPairValues();
    const char* const Start = text.data();
    const char* const End = Start + text.size();
    const char* At = Start;
    for (;;) {
        const char* const Limit =
            static_cast<std::size_t>(End - At) > LongestWrittenLine ? At + LongestWrittenLine : End;
        const TWrittenLine* Shape = nullptr;
        for (const TWrittenLine& Line : shapes)
            if (static_cast<std::size_t>(Limit - At) > Line.Opening.size() &&
                std::memcmp(At, Line.Opening.data(), Line.Opening.size()) == 0) {
                Shape = &Line;
                break;
            }
        if (Shape == nullptr)
            break;
        std::size_t Count = 0;
        const char* const Next = ReadEntries(Shape->Entries, At + Shape->Opening.size(), Limit,
                                             Pairs, bytes.Room(MostLineBytes), Count);
        if (Next == nullptr)
            break;
        bytes.Commit(Count);
        At = Next;
        ++lines;
    }
    return static_cast<std::size_t>(At - Start);
}

} // namespace dblist

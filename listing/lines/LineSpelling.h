// How the data lines of each format are spelled: the data the line
// formatter and its kernels all read.
#pragma once

#include "LineDigits.h"

#include <cstddef>
#include <string_view>

namespace dblist {

// How the data lines of a format are spelled. A line is its start, then
// its entries separated by Separator, then LineEnd; an entry is the digits
// of EntryBytes bytes between EntryPrefix and EntrySuffix (LineDigits.h).
// An entry of 2, 4 or 8 bytes is one number in hexadecimal, most
// significant digit first, its bytes little-endian unless BigEndian; columns
// are then a multiple of it, and bytes too few for an entry at the text's
// end are written as a line of Tail, a spelling of single bytes, or where
// there is none as one more entry, its missing bytes zeros. The text's
// first line begins with FirstLineStart instead of LineStart, and TextEnd
// follows the last line. LineStart and LineEnd hold at most 16 characters;
// an entry's prefix and suffix with its separator and the most digits of
// one byte take at most 16 characters; FirstLineStart is of any length.
struct TLineSpelling {
    std::string_view FirstLineStart;
    std::string_view LineStart;
    std::string_view EntryPrefix;
    std::string_view EntrySuffix;
    std::string_view Separator;
    std::string_view LineEnd;
    std::string_view TextEnd;
    bool UpperCase = true;
    TLineDigits Digits = TLineDigits::Hex;
    std::size_t EntryBytes = 1;
    const TLineSpelling* Tail = nullptr;
    bool BigEndian = false;
};

// The DB listing: "\r\nDB 000h,001h" (the line break comes first).
inline constexpr TLineSpelling DbLines{"\r\nDB ", "\r\nDB ", "0", "h", ",", "", "", true};
// The data of NASM and MASM modules a byte at a time: "DB 000h,001h\r\n".
inline constexpr TLineSpelling ModuleLines{"DB ", "DB ", "0", "h", ",", "\r\n", "", true};
// NASM and YASM, eight bytes to a number, which both read several times
// faster than bytes: "dq 0x0706050403020100\r\n", a short end "db 0x08\r\n".
inline constexpr TLineSpelling NasmByteLines{"db ", "db ", "0x", "", ",", "\r\n", "", true};
inline constexpr TLineSpelling NasmQuadLines{
    "dq ", "dq ", "0x", "", ",", "\r\n", "", true, TLineDigits::Hex, 8, &NasmByteLines};
// MASM likewise: "DQ 00706050403020100h\r\n", a short end "DB 008h\r\n".
inline constexpr TLineSpelling MasmQuadLines{
    "DQ ", "DQ ", "0", "h", ",", "\r\n", "", true, TLineDigits::Hex, 8, &ModuleLines};
// GNU as, octal escapes, which it reads faster than hexadecimal ones or
// numbers, the same bytes on every target: "\t.ascii \"\000\001\"\n".
inline constexpr TLineSpelling GasLines{"\t.ascii \"", "\t.ascii \"",     "\\", "", "", "\"\n", "",
                                        false,         TLineDigits::Octal};
// A C array's body: "  0x00, 0x01,\n  0x02\n", lines joined by ",\n".
inline constexpr TLineSpelling CLines{"  ", ",\n  ", "0x", "", ", ", "", "\n", false};
// C string literals, one a line: "  \"\x00\x01\"\n". Each escape is followed
// by a backslash or the closing quote, never by a digit it would take in.
inline constexpr TLineSpelling CStringLines{"  \"", "  \"", "\\x", "", "", "\"\n", "", false};

// Bytes a line holds, at most.
inline constexpr std::size_t MaxLineColumns = 256;

// Whether a block begins the text, so that its first line begins with
// FirstLineStart, or follows an earlier block.
enum class TBlockPlace { First, Later };

} // namespace dblist

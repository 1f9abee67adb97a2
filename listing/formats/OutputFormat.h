// The formats a conversion writes: the DB listing, modules that assemble on
// their own (NASM and YASM, MASM, GNU as, ca65, z80asm), a C array, a relocatable
// object file and lines of the user's own spelling, each a row of
// FormatTable.h, and the caller's choice among them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// The rows of the table, in its order.
enum class TOutputFormat { Db, Nasm, Masm, Gas, C, Object, Ca65, Z80asm, Lines };

// The NASM and MASM modules write their data as 64-bit numbers, which their
// assemblers read several times faster than bytes, where a line holds whole
// ones, and as bytes otherwise.
constexpr bool ModuleLinesHoldNumbers(std::size_t columns) {
    return columns % 8 == 0;
}

// Alignments are powers of two up to 8192, the most a COFF section (and
// MASM's ALIGN) can ask for.
inline constexpr std::size_t LargestAlignment = 8192;

// The length of the data is a 32-bit unsigned int in the formats that
// define symbols, as xxd -i gives it, up to this; past it, or when asked,
// a 64-bit one. The DB listing's EQU takes any size.
inline constexpr std::int64_t LargestSymbolLength = 0xFFFF'FFFF;

// MASM reads lines of at most 512 characters; the DB listing and the MASM
// module are held to that.
inline constexpr std::size_t LongestMasmLine = 512;

// How the data is written: the format, its bytes to a line and the
// alignment of the data, each 0 for the format's own, and for C whether the
// data is const and whether it is string literals rather than an array of
// numbers; then how the data is laid out for the program (DataLayout.h).
// (The spelling of -f lines is TListingOptions::Spelling.)
struct TFormatChoice {
    TOutputFormat Format = TOutputFormat::Db;
    std::size_t Columns = 0;
    std::size_t Alignment = 0;
    bool Const = false;
    bool Strings = false;
    // The section the data is placed in; empty for the format's own.
    std::string Section = {};
    // A zero byte after the data, which NAME_len does not count.
    bool Zero = false;
    // The names objcopy -I binary gives the data, made from the source's
    // path, defined beside NAME.
    bool BinaryNames = false;
    // The data as numbers of WordBytes bytes (1: bytes), each made from the
    // source's bytes in the order BigEndian says, so that a program reads
    // the same numbers on every target; a source that is no whole number of
    // them is refused, or with Pad its last is filled with zeros.
    std::size_t WordBytes = 1;
    bool BigEndian = false;
    bool Pad = false;
    // NAME_len is 64 bits whatever the size; past LargestSymbolLength it
    // always is.
    bool WideLength = false;

    // Each, or the format's own, as its row says (FormatTable.cpp).
    std::size_t ColumnsOrDefault() const;
    std::size_t AlignmentOrDefault() const;
};

// Why a line of columns bytes, with name before the first, is too long for
// MASM, which reads the DB listing and the MASM module; nothing when it is
// not.
std::optional<std::string> WhyDbLinesTooLong(const TFormatChoice& choice, std::string_view name);
std::optional<std::string> WhyMasmLinesTooLong(const TFormatChoice& choice, std::string_view name);

} // namespace dblist

// The kinds of text a conversion writes, and what each one allows: the DB
// listing, modules that assemble on their own (NASM and YASM, MASM, GNU as)
// a C array and a relocatable object file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dblist {

enum class TOutputFormat { Db, Nasm, Masm, Gas, C, Object };

// The name the command line gives each, such as "nasm".
std::string_view FormatName(TOutputFormat format);
// The format a name gives; nothing for an unknown name.
std::optional<TOutputFormat> FormatNamed(std::string_view name);
// "db, nasm, masm, gas, c or object".
std::string FormatNames();

// The formats whose text defines a named symbol and its length on its own:
// every one but the DB listing, which is included into a program and named
// only when asked.
constexpr bool DefinesSymbols(TOutputFormat format) {
    return format != TOutputFormat::Db;
}

// Bytes a line holds when the caller does not say: the DB listing's ten, as
// many as xxd -i puts in a C line, and for the modules 64, as their
// assemblers read few long lines faster than many short ones.
constexpr std::size_t DefaultColumns(TOutputFormat format) {
    switch (format) {
    case TOutputFormat::Db:
        return 10;
    case TOutputFormat::C:
        return 12;
    default:
        return 64;
    }
}

// The NASM and MASM modules write their data as 64-bit numbers, which their
// assemblers read several times faster than bytes, where a line holds whole
// ones, and as bytes otherwise.
constexpr bool ModuleLinesHoldNumbers(std::size_t columns) {
    return columns % 8 == 0;
}

// The alignment of the data when the caller does not say: 16, what vector
// loads want, for the modules; a C array keeps its own unless asked.
constexpr std::size_t DefaultAlignment(TOutputFormat format) {
    return format == TOutputFormat::C ? 0 : 16;
}

// Alignments are powers of two up to 8192, the most a COFF section (and
// MASM's ALIGN) can ask for.
inline constexpr std::size_t LargestAlignment = 8192;

// The length of the data is a 32-bit unsigned int in the formats that
// define symbols, as xxd -i gives it; the DB listing's EQU takes any size.
inline constexpr std::int64_t LargestSymbolLength = 0xFFFF'FFFF;
constexpr std::int64_t LargestListedSize(TOutputFormat format) {
    return DefinesSymbols(format) ? LargestSymbolLength : INT64_MAX;
}

// MASM reads lines of at most 512 characters; the DB listing and the MASM
// module are held to that.
inline constexpr std::size_t LongestMasmLine = 512;

// How the data is written: the format, its bytes to a line and the
// alignment of the data, each 0 for the format's own, and for C whether the
// data is const and whether it is string literals rather than an array of
// numbers.
struct TFormatChoice {
    TOutputFormat Format = TOutputFormat::Db;
    std::size_t Columns = 0;
    std::size_t Alignment = 0;
    bool Const = false;
    bool Strings = false;

    std::size_t ColumnsOrDefault() const { return Columns != 0 ? Columns : DefaultColumns(Format); }
    std::size_t AlignmentOrDefault() const {
        return Alignment != 0 ? Alignment : DefaultAlignment(Format);
    }
};

// Why a line of columns bytes, with name before the first, is too long for
// the assemblers that read the format; nothing when it is not.
std::optional<std::string> WhyLinesTooLong(const TFormatChoice& choice, std::string_view name);

} // namespace dblist

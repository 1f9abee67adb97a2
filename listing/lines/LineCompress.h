// Data lines whose entries vary in width (LineDigits.h), written by AVX-512
// VBMI2: each byte's entry laid out at its widest in a window of 64
// characters, its leading zeros then squeezed out by one compress.
#pragma once

#include "LineSpelling.h"
#include "ProcessorFeatures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dblist::detail {

// A spelling compiled for the compress kernel. A window holds ChunkBytes
// entries at their widest, EntryWidth characters each: its characters are
// picked from a table of the bytes' digits, plane by plane (16 each), and
// of the constants (the last 16), and kept where KeptAlways says, or where
// their byte shows its most significant digits, one bit a byte in
// PlaneMasks.
struct TCompressTemplate {
    alignas(64) std::array<std::uint8_t, 64> Indexes{};
    std::array<char, 16> Constants{};
    std::array<char, 16> Start{}, End{};
    std::size_t StartSize = 0, EndSize = 0, SeparatorSize = 0;
    std::size_t ChunkBytes = 0, EntryWidth = 0;
    std::uint64_t KeptAlways = 0;
    std::array<std::uint64_t, 2> PlaneMasks{};
    // A byte shows plane 0's digit from the first, plane 1's from the second.
    std::array<std::uint8_t, 2> ShownFrom{};
    // Planes of hexadecimal digits (high and low), or octal ones, rather
    // than decimal.
    bool Hex = false, Octal = false;
    alignas(16) std::array<char, 16> Digits{};
};

// Writes lines whole lines of columns bytes each, every one with the line
// start, and up to 64 characters past them; returns their end.
using TCompressLines = char*(const TCompressTemplate& lines, const std::uint8_t* bytes,
                             std::size_t lineCount, std::size_t columns, char* out);

// The compress kernel the features allow for the spelling, and its
// template; none where the features lack it or the digits are of one width.
struct TCompressKernel {
    TCompressTemplate Template;
    TCompressLines* WriteLines;
};
std::optional<TCompressKernel> X86CompressKernel(const TLineSpelling& spelling,
                                                 const TProcessorFeatures& features);

} // namespace dblist::detail

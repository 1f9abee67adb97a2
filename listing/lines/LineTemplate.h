// Data lines compiled for the vector kernels: a run of whole lines cut into
// fixed-width windows, each stored at once. A window's characters are picked
// from the hexadecimal digits of a few source bytes, or are constants; the
// tables that say which are built here once for a spelling and its columns,
// and one kernel runs every format over them.
#pragma once

#include "LineSpelling.h"
#include "ProcessorFeatures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace dblist::detail {

// How a kernel cuts text: windows of Width characters, each made of Lanes
// equal lanes that take their digits from the HexBytes source bytes at the
// lane's own offset, loading LoadBytes from there, in groups of up to
// MaxGroupWindows windows that share their lanes' offsets. A lane of 16
// characters never shows more than 6 bytes, one of 64 never more than 22,
// where an entry holds one byte in at least 3 characters; an entry of 8
// bytes may need more than a lane shows.
struct TWindowShape {
    // Interleaved: a lane's digits in order, high, low, high, low ..., and
    // each constant apart. Planar: the digits of each plane (octal digits,
    // most significant first) after the last's, each constant apart. Split:
    // the high digits, then the low digits, and a constant where its
    // character goes.
    enum TIndexing { Interleaved, Planar, Split };
    std::size_t Width, Lanes, HexBytes, LoadBytes, MaxGroupWindows;
    TIndexing Indexing;
    // Interleaved and planar: the digits are two tables of 16, the first 16
    // and the rest, which a window picks from by two indexes.
    bool TwoTables = false;
};

struct alignas(64) TCacheLine {
    std::uint8_t Bytes[64];
};

// A run of whole lines without the text's first line, which the table
// writes. Its windows cover the run's text and up to Width - 1 characters
// past it, which the next run overwrites.
struct TLineTemplate {
    std::size_t Lines = 0, Bytes = 0, Text = 0, Windows = 0, GroupWindows = 1;
    // How far past the run's first byte its loads reach.
    std::size_t LoadEnd = 0;
    // For each lane of each group, its first byte, counted from the run's.
    std::vector<std::uint32_t> Sources;
    // Width bytes for each window. Interleaved and planar: for each
    // character, the index of its digit among its lane's, or 0x80 for a
    // constant; with two tables, the index in the first, or 0x80, and in
    // HighIndexLines the index in the second, or 0x80. Then the constant,
    // or 0 for a digit. Split: the index of its digit, HexBytes
    // for each plane before its own (high digits, then low; or octal digits
    // from the most significant) and then its byte from the lane's first,
    // or the constant itself.
    std::vector<TCacheLine> IndexLines, HighIndexLines, ConstantLines;
    // Split: for each window, a bit for each character that is a digit.
    std::vector<std::uint64_t> DigitMasks;
    // The sixteen digits in the spelling's case.
    alignas(16) std::array<char, 16> Digits{};

    const std::uint8_t* Indexes() const { return IndexLines.front().Bytes; }
    const std::uint8_t* HighIndexes() const {
        return HighIndexLines.empty() ? nullptr : HighIndexLines.front().Bytes;
    }
    const std::uint8_t* Constants() const { return ConstantLines.front().Bytes; }
};

// The longest run, in characters and in source bytes, and how far its loads
// reach: a run holds one line or as many as fit 4096 characters, and an
// entry takes more than two characters a byte.
inline constexpr std::size_t MaxRunText = 16 + MaxLineColumns * 16 + 16;
inline constexpr std::size_t MaxRunBytes = MaxRunText / 2;
inline constexpr std::size_t MaxRunLoadEnd = MaxRunBytes + 64;

// The spelling must keep to TLineSpelling's limits, and columns to 1 to
// MaxLineColumns. Nothing where the shape cannot show the spelling's
// entries.
std::optional<TLineTemplate> CompileLineTemplate(const TLineSpelling& spelling, std::size_t columns,
                                                 TWindowShape shape);

// Formats runs runs of the template from bytes, reading at most
// (runs - 1) * Bytes + LoadEnd bytes, and returns the text's end.
using TFormatRuns = char*(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs,
                          char* out);

// A way a kernel writes lines of some digits: its shape and its runs.
struct TKernelWay {
    TLineDigits Digits;
    TWindowShape Shape;
    TFormatRuns* FormatRuns;
};

// A kernel's ways, the first that can write a spelling taken.
struct TLineKernel {
    const char* Name;
    const TKernelWay* Ways;
    std::size_t WayCount;
};

// The fastest vector kernel the features allow in this build, or null.
const TLineKernel* X86LineKernel(const TProcessorFeatures& features);

} // namespace dblist::detail

// What the formatters share inside the listing library.
#pragma once

#include "DbFormatterKernel.h"
#include "DbLine.h"
#include "ProcessorFeatures.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace dblist::detail {

// A vector formatter and whether a processor can run it.
struct TVectorFormatter {
    TDbFormatter Formatter;
    bool (*RunsOn)(const TProcessorFeatures& features);
};

// The vector formatters of this build, slowest first: x86-64's, or none.
std::span<const TVectorFormatter> X86VectorFormatters();

std::size_t FormatDbBlockPortable(const std::uint8_t* block, std::size_t count, char* out);

// The first 64 bytes written for a line, position by position: a constant
// character, or the high or low hexadecimal digit of one of its bytes. The
// vector formatters build their shuffle tables from it.
struct TLineLayout {
    enum TKind : std::uint8_t { Constant, High, Low };
    std::array<TKind, 64> Kinds{};
    std::array<std::uint8_t, 64> Byte{};
    std::array<char, 64> Character{};
    constexpr TLineLayout() {
        // An entry's characters: '0', its high digit, its low digit, 'h', ','.
        constexpr char Entry[] = "0HLh,";
        static_assert(sizeof Entry - 1 == DbEntryLength);
        for (std::size_t At = 0; At < 64; ++At) {
            if (At < DbLineStartLength) {
                Character[At] = DbLineStart[At];
                continue;
            }
            const std::size_t Index = (At - DbLineStartLength) / DbEntryLength;
            const std::size_t Place = (At - DbLineStartLength) % DbEntryLength;
            const bool InLine = Index < ListingBytesPerLine;
            Byte[At] = static_cast<std::uint8_t>(InLine ? Index : 0);
            const char Kind = InLine ? Entry[Place] : ',';
            Kinds[At] = Kind == 'H' ? High : Kind == 'L' ? Low : Constant;
            Character[At] = Kinds[At] == Constant ? Kind : '0';
        }
    }
};

} // namespace dblist::detail

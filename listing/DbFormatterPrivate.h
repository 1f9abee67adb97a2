// What the formatters share inside the listing library.
#pragma once

#include "DbFormatter.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace dblist::detail {

// The vector formatters of x86-64, each null where the processor lacks
// its instructions or the build leaves them out.
struct TVectorFormatters {
    TFormatDbBlock* Ssse3 = nullptr;
    TFormatDbBlock* Avx2 = nullptr;
    TFormatDbBlock* Avx512 = nullptr;
};
TVectorFormatters X86VectorFormatters();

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
        constexpr char Start[] = "\r\nDB ";
        constexpr char Entry[] = "0HLh,";
        for (std::size_t At = 0; At < 64; ++At) {
            if (At < 5) {
                Character[At] = Start[At];
                continue;
            }
            const std::size_t Index = (At - 5) / 5, Place = (At - 5) % 5;
            Byte[At] = static_cast<std::uint8_t>(Index < 10 ? Index : 0);
            const char Kind = Index < 10 ? Entry[Place] : ',';
            Kinds[At] = Kind == 'H' ? High : Kind == 'L' ? Low : Constant;
            Character[At] = Kinds[At] == Constant ? Kind : '0';
        }
    }
};

} // namespace dblist::detail

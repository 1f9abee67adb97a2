// How an entry of the line engine writes a byte's digits: the kinds, their
// widths and their text, which the portable table is built from.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace dblist {

// Hex: two hexadecimal digits. Octal: three octal digits. PaddedDecimal:
// three decimal digits ("007"). The short kinds drop leading zeros, as
// printf's %x, %o and %d do ("7", "ff", "255"): their entries vary in width,
// so only the table writes them.
enum class TLineDigits { Hex, Octal, PaddedDecimal, ShortHex, ShortOctal, Decimal };

// Every byte's digits are as wide.
constexpr bool DigitsOfOneWidth(TLineDigits digits) {
    return digits == TLineDigits::Hex || digits == TLineDigits::Octal ||
           digits == TLineDigits::PaddedDecimal;
}

// The digits of the widest byte.
constexpr std::size_t MostDigits(TLineDigits digits) {
    return digits == TLineDigits::Hex || digits == TLineDigits::ShortHex ? 2 : 3;
}

// The digits of a byte, most significant first; hexadecimal letters in
// upper case where upperCase says.
std::string ByteDigitsText(std::uint8_t value, TLineDigits digits, bool upperCase);

} // namespace dblist

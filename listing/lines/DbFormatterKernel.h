// What a DB formatter is, for the formatter that chooses one and for the
// kernels it chooses from alike.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dblist {

// Bytes past the formatted text that a formatter may scribble on: the
// vector formatters store every line as 64 bytes, however short it is.
inline constexpr std::size_t DbFormatterSlack = 64;

using TFormatDbBlock = std::size_t(const std::uint8_t* block, std::size_t count, char* out);

// One way of formatting, all giving the same text: the portable table-driven
// one, and vector ones for the processors that have the instructions.
struct TDbFormatter {
    const char* Name;
    TFormatDbBlock* Format;
};

} // namespace dblist

// How the data is laid out for the program that reads it, besides its
// bytes: the section it is placed in, a zero after it, and the names it is
// reached by.
#pragma once

#include "FormatInputs.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dblist {

// The longest section name any format is given.
inline constexpr std::size_t LongestSectionName = 255;

// Why section cannot name a section in any format's text: it is empty,
// longer than LongestSectionName, or holds a quote, a backslash, a space or
// a control character, which the assemblers' and compilers' quoting does
// not carry. Nothing when it can.
std::optional<std::string> WhyNotSectionName(std::string_view section);

// The names a symbol-defining format gives the data: NAME, NAME_end just
// past its last byte (before the zero of TFormatChoice::Zero) and NAME_len;
// with TFormatChoice::BinaryNames also objcopy -I binary's
// _binary_PATH_start and _end at the same places and _size, an absolute
// symbol whose value is the length; those are empty otherwise.
struct TDataSymbols {
    std::string Data, End, Length;
    std::string BinaryStart, BinaryEnd, BinarySize;
};
TDataSymbols DataSymbols(const TFormatInputs& inputs);
// The names of the symbols that are defined, the data's first.
std::vector<std::string> DefinedNames(const TDataSymbols& symbols);

// objcopy's "_binary_" and the path as given, every byte of it but an
// ASCII letter or digit made '_'.
std::string BinaryNamePrefix(std::string_view sourcePath);

// The bytes that follow the data before its length: the zero, if asked.
inline std::uint64_t ZeroAfterData(const TFormatChoice& choice) {
    return choice.Zero ? 1 : 0;
}

// Whether NAME_len of total bytes is 64 bits: when asked, or past what 32
// bits hold.
inline bool WideLength(const TFormatChoice& choice, std::int64_t total) {
    return choice.WideLength || total > LargestSymbolLength;
}

// C's type of NAME_len: "unsigned int", or "unsigned long long" when wide.
inline const char* LengthType(bool wide) {
    return wide ? "unsigned long long" : "unsigned int";
}

// The bytes that fill the last word of total bytes: none unless the choice
// pads a source that is no whole number of its words.
inline std::uint64_t WordPadding(const TFormatChoice& choice, std::int64_t total) {
    const auto Rest = static_cast<std::uint64_t>(total) % choice.WordBytes;
    return choice.Pad && Rest != 0 ? choice.WordBytes - Rest : 0;
}

// The bytes listed of total source bytes, padding included; the largest
// total, which formats measure their end's room with, stays the largest.
inline std::int64_t PaddedTotal(const TFormatChoice& choice, std::int64_t total) {
    const auto Padding = static_cast<std::int64_t>(WordPadding(choice, total));
    return total > INT64_MAX - Padding ? INT64_MAX : total + Padding;
}

// Why total bytes are no whole number of the choice's words, where it does
// not pad them; nothing when they are.
std::optional<std::string> WhySplitWords(const TFormatChoice& choice, std::int64_t total);

// Makes the format refuse a source that ends within a word, unless the
// choice pads it: a total known before reading at once, else the last
// block; raises EInOutError ErrorInvalidParameter naming sourceName.
void RefuseSplitWords(TListingFormat& format, const TFormatChoice& choice, std::int64_t total,
                      const std::string& sourceName);

} // namespace dblist

// Names for listed data that NASM, YASM and MASM all read as plain labels.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// The length symbol's suffix: a name N comes with the symbol N_len.
inline constexpr std::string_view LengthSymbolSuffix = "_len";

// MASM takes symbols of at most 247 characters, the fewest of the three;
// the length symbol must fit too.
inline constexpr std::size_t LongestSymbol = 247;
inline constexpr std::size_t LongestLabelName = LongestSymbol - LengthSymbolSuffix.size();

// Why name is not a plain label in NASM, YASM and MASM alike, its length
// symbol name_len included, such as "'section' is a directive in NASM and
// YASM"; nothing when both are plain labels in all three.
std::optional<std::string> WhyNotPlainLabel(std::string_view name);

} // namespace dblist

// Names that C and C++ compilers read as plain identifiers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// MSVC reads the first 2048 characters of an identifier; the length symbol
// NAME_len must fit too. GCC, Clang and the linkers read any length.
inline constexpr std::size_t LongestCSymbol = 2048;
inline constexpr std::size_t LongestCName = LongestCSymbol - 4;

// Why name is not a plain identifier in C and C++ alike: not an identifier
// at all, a keyword of either language (C23 and C++23, GNU C's asm and
// typeof among them), main, too long for MSVC, or one of the reserved names
// that GCC, Clang or MSVC use themselves (_Bool, __int128, __declspec,
// __builtin_..., macros such as __x86_64__ and _WIN32). Reserved names that
// no compiler uses, such as xxd's __3d_model_obj, are taken: they compile
// everywhere. Nothing when it is one.
std::optional<std::string> WhyNotCIdentifier(std::string_view name);

} // namespace dblist

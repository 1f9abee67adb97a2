// Names that C and C++ compilers read as plain identifiers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// Why name is not a plain identifier in C and C++ alike: not an identifier
// at all, a keyword of either language (C23 and C++23, GNU C's asm and
// typeof among them), or reserved to the compiler and its library (two
// underscores first, or an underscore and a capital letter, where _Bool,
// __int128 and their kind live). Nothing when it is one.
std::optional<std::string> WhyNotCIdentifier(std::string_view name);

} // namespace dblist

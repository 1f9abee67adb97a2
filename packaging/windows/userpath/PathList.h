// Adding a folder to a PATH list and taking it out again, touching nothing
// else of the list: taking out what was added gives back the list as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// The longest environment variable Windows allows, in characters.
inline constexpr std::size_t MaxPathLength = 32767;

// True when a PATH entry names folder as Windows reads the list: letters in
// either case, quotes and trailing backslashes left out.
bool NamesFolder(std::wstring_view entry, std::wstring_view folder);

// The list with folder added at its end, quoted if it holds a ';'; nothing
// when an entry names it already. A list that ends in ';' keeps ending in it.
std::optional<std::wstring> WithFolder(std::wstring_view list, std::wstring_view folder);

// The list without the last entry that names folder, and one ';' next to it;
// nothing when no entry names it.
std::optional<std::wstring> WithoutFolder(std::wstring_view list, std::wstring_view folder);

} // namespace dblist

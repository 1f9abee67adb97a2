// Adding a folder to a PATH list and taking it out again, touching nothing
// else of the list: taking out what was added gives back the list as it was.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// The longest environment variable Windows allows, in characters.
inline constexpr std::size_t MaxPathLength = 32767;

// True when a PATH entry names folder as Windows reads the list and resolves
// a folder: letters in either case, quotes and trailing backslashes left
// out, and a name from a drive's root or a share taken as the system takes
// it ('/' for '\', trailing spaces and dots of the last name dropped).
bool NamesFolder(std::wstring_view entry, std::wstring_view folder);

// What adding a folder to a list comes to.
enum class TAddOutcome {
    Added,
    AlreadyNamed,
    // A '"' that is never closed would take the folder into its entry.
    QuoteNotClosed,
};

struct TAddition {
    TAddOutcome Outcome;
    // The list with the folder, when added; the list as it was otherwise.
    std::wstring List;
};

// The list with folder added at its end, quoted if it holds a ';'. A list
// that ends in ';' keeps ending in it.
TAddition WithFolder(std::wstring_view list, std::wstring_view folder);

// The list without the last entry that names folder, and one ';' next to it;
// nothing when no entry names it.
std::optional<std::wstring> WithoutFolder(std::wstring_view list, std::wstring_view folder);

} // namespace dblist

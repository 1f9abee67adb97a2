// Where a table puts its paths and files in its one block of data: the
// paths first, each with a NUL after it, then each file at the alignment
// asked for, in the order of the entries.
#pragma once

#include "TableSources.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dblist {

// One entry, as struct NAME_entry holds it.
struct TTableEntry {
    std::uint32_t PathAt = 0;
    std::uint32_t PathLength = 0;
    std::uint64_t Offset = 0;
    std::uint64_t Size = 0;
};

struct TTableLayout {
    std::vector<TTableEntry> Entries;
    // The paths' bytes, each with its NUL.
    std::string Paths;
    // Of the block: the paths, the files and the padding between them.
    std::uint64_t DataSize = 0;
    std::size_t Alignment = 1;
};

// The size of struct NAME_entry on every target: 4 + 4 + 8 + 8 bytes, no
// padding.
inline constexpr std::size_t TableEntrySize = 24;

// Raises EInOutError when the paths pass the 4 GiB their offsets reach.
TTableLayout TableLayoutOf(const std::vector<TTableFile>& files, std::size_t alignment);

} // namespace dblist

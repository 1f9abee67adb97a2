/*
 * Lays out the table's single block in two passes: the first appends the paths and records where
 * each starts, and the second, which needs to know where the paths end, gives each file its
 * aligned offset.
 */
#include "TableLayout.h"

#include "EInOutError.h"

namespace dblist {

TTableLayout TableLayoutOf(const std::vector<TTableFile>& files, std::size_t alignment) {
    TTableLayout Layout;
    Layout.Alignment = alignment;
    for (const TTableFile& File : files) {
        if (Layout.Paths.size() + File.Path.size() + 1 > 0xFFFF'FFFF)
            throw EInOutError(ErrorFileTooLarge,
                              "The table's paths pass the 4 GiB their 32-bit offsets reach",
                              File.Source);
        Layout.Entries.push_back({.PathAt = static_cast<std::uint32_t>(Layout.Paths.size()),
                                  .PathLength = static_cast<std::uint32_t>(File.Path.size()),
                                  .Size = static_cast<std::uint64_t>(File.Version.Size)});
        Layout.Paths += File.Path;
        Layout.Paths += '\0';
    }
    std::uint64_t At = Layout.Paths.size();
    for (TTableEntry& Entry : Layout.Entries) {
        // Rounds up to a multiple of the alignment: 13 with alignment 8 gains 3 and becomes 16,
        // while 16 gains 0 through the outer remainder. The alignment must not be zero.
        At += (alignment - At % alignment) % alignment;
        Entry.Offset = At;
        At += Entry.Size;
    }
    Layout.DataSize = At;
    return Layout;
}

} // namespace dblist

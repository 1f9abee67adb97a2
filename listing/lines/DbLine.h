// The shape of a DB line, which the listing's sizes, its estimate and every
// formatter follow.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dblist {

// A line is a line break, "DB " and one entry a byte, "0XXh", with commas
// between the entries. The break comes first, so that a listing ends with
// its last byte.
inline constexpr char DbLineStart[] = "\r\nDB ";
inline constexpr std::size_t DbLineStartLength = sizeof DbLineStart - 1;
// An entry and the comma that follows all but a line's last.
inline constexpr std::size_t DbEntryLength = 5;
inline constexpr int ListingBytesPerLine = 10;

// The characters of a line of count entries, its line break included.
constexpr std::size_t DbLineLength(std::size_t count) {
    return DbLineStartLength + DbEntryLength * count - 1;
}

// Bytes of listing estimated for every ten bytes of source: a full line of
// 52 characters and its CR LF.
inline constexpr std::int64_t ListingEstimateLineLength = DbLineLength(ListingBytesPerLine);

// The characters of the lines of a block of count bytes.
constexpr std::size_t FormattedDbBlockSize(std::size_t count) {
    const std::size_t Rest = count % ListingBytesPerLine;
    return count / ListingBytesPerLine * DbLineLength(ListingBytesPerLine) +
           (Rest == 0 ? 0 : DbLineLength(Rest));
}

// Bytes read and formatted as one block. Positions within a line restart
// with every block, so a block that ends short ends its line there too.
inline constexpr std::size_t ListingBlockSize = 4000;
static_assert(ListingBlockSize % ListingBytesPerLine == 0, "a full block ends a line");

} // namespace dblist

// What a listing looks like, as far as the loop that writes it needs to
// know: the text before its lines, the lines of each block of source bytes,
// and the text after them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace dblist {

struct TListingFormat {
    // Everything before the first line, such as the header comment; made
    // for TFormatInputs::Total where the format's text holds the total.
    std::string Start;
    // Writes the lines of one block at out and returns the number of
    // characters written. Positions count from the block's start; offset is
    // the number of source bytes listed before it.
    std::function<std::size_t(std::span<const std::uint8_t> block, std::int64_t offset, char* out)>
        Lines;
    // The room Lines needs for count bytes given to it block by block, with
    // whatever it writes past its text.
    std::function<std::size_t(std::size_t count)> LinesRoom;
    // Everything after the last line, once total bytes are listed.
    std::function<std::string(std::int64_t total)> End;

    // The bytes of a full line. Blocks hold whole lines but for the last.
    std::size_t LineBytes = 1;
    // The most bytes a block holds, each beginning a line of its own, as
    // the DB listing's do; 0 where a block is a part of the source as read.
    std::size_t BlockSize = 0;
    // The characters Lines writes for total bytes in all, read in parts of
    // whole lines.
    std::function<std::int64_t(std::int64_t total)> LinesSize;
    // The total a format whose Start holds it is made for (TFormatRow's
    // WhyFixedTotal), or -1 for any: Lines and End raise EInOutError for
    // any other count of bytes.
    std::int64_t FixedTotal = -1;
};

// How a format's lines are written: it changes their speed, never their text.
struct TLineWriting {
    // Past the processor's caches, for text a writer thread takes.
    bool Uncached = false;
    // By the portable formatter: the source is too small to repay a vector
    // formatter's set-up.
    bool SmallSource = false;
};

// The size of the whole text for total source bytes.
inline std::int64_t ListingTextSize(const TListingFormat& format, std::int64_t total) {
    return static_cast<std::int64_t>(format.Start.size()) + format.LinesSize(total) +
           static_cast<std::int64_t>(format.End(total).size());
}

} // namespace dblist

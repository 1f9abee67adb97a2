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
    // Everything before the first line, such as the header comment.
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
};

} // namespace dblist

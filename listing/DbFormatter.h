// Turns blocks of source bytes into DB lines at memory speed.
#pragma once

#include <cstddef>
#include <cstdint>

namespace dblist {

// Bytes past the formatted text that FormatDbBlock may scribble on: each
// entry is stored eight bytes at a time.
inline constexpr std::size_t DbFormatterSlack = 8;

// The size of the text FormatDbBlock writes for a block of count bytes.
constexpr std::size_t FormattedDbBlockSize(std::size_t count) {
    const std::size_t Lines = count / 10, Rest = count % 10;
    return Lines * 54 + (Rest == 0 ? 0 : 5 * Rest + 4);
}

// Writes the DB lines of one block: each line is CR LF, "DB " and up to ten
// entries "0XXh" separated by commas, positions counted from the block's
// start. Returns the number of characters written; out must hold that many
// plus DbFormatterSlack.
std::size_t FormatDbBlock(const std::uint8_t* block, std::size_t count, char* out);

} // namespace dblist

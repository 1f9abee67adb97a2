// Turns blocks of source bytes into DB lines at memory speed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace dblist {

// Bytes past the formatted text that a formatter may scribble on: the
// vector formatters store every line as 64 bytes, however short it is.
inline constexpr std::size_t DbFormatterSlack = 64;

// The size of the text FormatDbBlock writes for a block of count bytes.
constexpr std::size_t FormattedDbBlockSize(std::size_t count) {
    const std::size_t Lines = count / 10, Rest = count % 10;
    return Lines * 54 + (Rest == 0 ? 0 : 5 * Rest + 4);
}

// Writes the DB lines of one block: each line is CR LF, "DB " and up to ten
// entries "0XXh" separated by commas, positions counted from the block's
// start. Returns the number of characters written; out must hold that many
// plus DbFormatterSlack. Uses the fastest formatter this processor runs.
std::size_t FormatDbBlock(const std::uint8_t* block, std::size_t count, char* out);

// Writes the same text as FormatDbBlock, with the same slack, but past the
// processor's caches where it can (streaming stores on x86-64): for text
// another thread hands to the system next. Written through the cache, each
// line of it would cross between the cores twice, once to be read for the
// system's copy and once to be taken back for the next part, which on some
// machines costs more than formatting it. Call FinishUncachedText before the
// text is handed over.
std::size_t FormatDbBlockUncached(const std::uint8_t* block, std::size_t count, char* out);
// Makes what FormatDbBlockUncached wrote visible to every thread.
void FinishUncachedText();

using TFormatDbBlock = std::size_t(const std::uint8_t* block, std::size_t count, char* out);

// One way of formatting, all giving the same text: the portable table-driven
// one, and vector ones for the processors that have the instructions.
struct TDbFormatter {
    const char* Name;
    TFormatDbBlock* Format;
};

// The formatters this processor can run, the portable one first and the one
// FormatDbBlock uses last.
std::span<const TDbFormatter> AvailableDbFormatters();

} // namespace dblist

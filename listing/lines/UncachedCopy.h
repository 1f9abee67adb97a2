// Copying text past the processor's caches, for text another thread hands
// to the system next (see FormatDbBlockUncached).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace dblist::detail {

// Whether CopyUncached streams past the caches here; elsewhere it is a plain
// copy, and formatting straight into the text costs less.
#ifdef __SSE2__
inline constexpr bool CopiesUncached = true;
#else
inline constexpr bool CopiesUncached = false;
#endif

// Copies count characters with aligned streaming stores between the
// unaligned ends: whole cache lines go to memory without being read into the
// cache first. FinishUncachedText makes them visible to other threads.
void CopyUncached(char* out, const char* from, std::size_t count);

// The text of count bytes, formatted in pieces of pieceBytes (whole lines)
// into a buffer of Room characters that stays in the nearest cache, each
// piece then streamed to out past the caches. format(bytes, count, piece)
// writes a piece's text, slack included, and returns its length. Returns
// the characters written.
template <std::size_t Room, typename TFormatPiece>
std::size_t FormatInPiecesUncached(const std::uint8_t* bytes, std::size_t count,
                                   std::size_t pieceBytes, char* out, TFormatPiece format) {
    alignas(64) char Piece[Room];
    std::size_t Written = 0;
    for (std::size_t At = 0; At < count; At += pieceBytes) {
        const std::size_t Length = format(bytes + At, std::min(pieceBytes, count - At), Piece);
        CopyUncached(out + Written, Piece, Length);
        Written += Length;
    }
    return Written;
}

} // namespace dblist::detail

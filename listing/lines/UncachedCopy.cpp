/*
 * Copies a short head up to a 16-byte boundary of the destination, streams whole blocks from
 * there, and copies the rest plainly.
 */
#include "UncachedCopy.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dblist::detail {

void CopyUncached(char* out, const char* from, std::size_t count) {
#ifdef __SSE2__
    // Streaming stores fault off a 16-byte boundary: out % 16 == 5 gives 11, 0 gives 0, and count
    // caps it.
    const std::size_t Head =
        std::min(count, (16 - reinterpret_cast<std::uintptr_t>(out) % 16) % 16);
    std::memcpy(out, from, Head);
    std::size_t At = Head;
    for (; count - At >= 16; At += 16)
        _mm_stream_si128(reinterpret_cast<__m128i*>(out + At),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + At)));
    std::memcpy(out + At, from + At, count - At);
#else
    std::memcpy(out, from, count);
#endif
}

} // namespace dblist::detail

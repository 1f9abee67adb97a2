// Copying text past the processor's caches, for text another thread hands
// to the system next (see FormatDbBlockUncached).
#pragma once

#include <cstddef>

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

} // namespace dblist::detail

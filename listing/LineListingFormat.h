// A listing format whose data lines the line formatter writes: the text
// before them, the lines, and the text after them.
#pragma once

#include "LineFormatter.h"
#include "ListingFormat.h"

#include <functional>
#include <string>

namespace dblist {

// The text after the lines once total bytes are listed.
using TListingEnd = std::function<std::string(std::int64_t total)>;

// start, then the lines of spelling at columns bytes each, then the
// spelling's TextEnd and end. Lines go past the processor's caches when
// uncached, for text a writer thread takes.
TListingFormat LineListingFormat(std::string start, const TLineSpelling& spelling,
                                 std::size_t columns, bool uncached, TListingEnd end);

} // namespace dblist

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

// start, then the lines of spelling at columns bytes each, written as writing
// says, then the spelling's TextEnd and end.
TListingFormat LineListingFormat(std::string start, const TLineSpelling& spelling,
                                 std::size_t columns, TLineWriting writing, TListingEnd end);

} // namespace dblist

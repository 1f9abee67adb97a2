// The DB listing as a format: the header line, DB lines of ten entries and,
// for a named listing, the name on the first line and the length after the
// last.
#pragma once

#include "ListingFormat.h"

#include <string>

namespace dblist {

// The DB listing under header, columns bytes to a line, its lines written
// as writing says; name is empty for a listing without one. Ten columns are
// the DB formatters' own: blocks of ListingBlockSize, each beginning a line.
// Any other count goes to the line formatter, whose lines run on across
// blocks.
TListingFormat DbListingFormat(std::string header, std::string name, std::size_t columns,
                               TLineWriting writing);

} // namespace dblist

// The DB listing as a format: the header line, DB lines of ten entries and,
// for a named listing, the name on the first line and the length after the
// last.
#pragma once

#include "DbFormatter.h"
#include "ListingFormat.h"

#include <string>

namespace dblist {

// The DB listing under header, its lines written by formatter; name is empty
// for a listing without one.
TListingFormat DbListingFormat(std::string header, std::string name, TFormatDbBlock* formatter);

} // namespace dblist

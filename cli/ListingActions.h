// The actions on a listing already written: its bytes read back (-r), and
// whether it still holds its source (--check).
#pragma once

#include "CommandLine.h"
#include "Listing.h"

#include <optional>
#include <string>

namespace dblist {

// Writes the bytes the listing command.Source holds to command.Listing,
// replaced whole or not at all, or to standard output. Raises EInOutError.
void RevertListing(const TCommandLine& command);

// Nothing when command.Listing is what a conversion of command.Source with
// these options writes; otherwise what differs, "LISTING: byte N differs
// from SOURCE" or "LISTING:LINE: ...". Raises EInOutError.
std::optional<std::string> ListingCheckFailure(const TCommandLine& command,
                                               const TListingEnvironment& environment,
                                               const TListingOptions& options);

} // namespace dblist

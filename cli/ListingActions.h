// The actions besides a conversion: a listing's bytes read back (-r),
// whether a listing still holds its source (--check), and a table of many
// files (--table).
#pragma once

#include "CommandLine.h"
#include "Listing.h"

#include <optional>
#include <string>
#include <vector>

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

// Writes the table command.Sources give to command.Output and its header.
// Returns every file and folder read, for a build's dependencies. Raises
// EInOutError.
std::vector<std::string> WriteTableFiles(const TCommandLine& command);

} // namespace dblist

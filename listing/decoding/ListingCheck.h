// Whether a listing still holds its source: the text the options would
// write now, its header's date aside, and where it does not, the first byte
// or line that differs.
#pragma once

#include "Listing.h"

#include <cstdint>
#include <string>

namespace dblist {

struct TListingCheck {
    enum class TOutcome {
        // The listing is what the options write of the source.
        Same,
        // Its bytes differ from the source's at Offset.
        BytesDiffer,
        // It holds ListedBytes, the source SourceBytes, the same up to the
        // shorter.
        SizesDiffer,
        // It holds the source's bytes in another form, from Line on.
        FormDiffers,
    };
    TOutcome Outcome = TOutcome::Same;
    std::int64_t Offset = 0;
    std::int64_t ListedBytes = 0, SourceBytes = 0;
    std::int64_t Line = 0;
};

// Compares the listing at listingPath with what a conversion of sourcePath
// with these options writes, as it is written, in constant memory; where
// they differ, reads the listing's bytes back in the options' format to
// compare them with the source's. Raises EInOutError when a file cannot be
// read, and where the listing's text holds no bytes in that format.
TListingCheck CheckListing(const std::string& listingPath, const std::string& sourcePath,
                           const TListingEnvironment& environment, const TListingOptions& options);

} // namespace dblist

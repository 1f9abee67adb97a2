// A conversion: the source opened as the options say, the listing written
// in place or replaced whole, and the estimate of its size. The DB listing
// writes any file as assembler source, every byte a DB entry of three
// uppercase hexadecimal digits, ten to a line.
#pragma once

#include "DbLine.h"
#include "FileSystem.h"
#include "ListingHeader.h"
#include "ListingOptions.h"
#include "SourceFile.h"

#include <cstdint>
#include <string>

namespace dblist {

// The estimated size of a listing: 54 bytes for every whole ten bytes of
// source. It leaves out the header, the empty line and a last partial line.
constexpr std::int64_t EstimateListingSize(std::int64_t sourceSize) {
    return sourceSize / ListingBytesPerLine * ListingEstimateLineLength;
}

// Writes the DB listing of the file at sourcePath to the file at
// listingPath, which is created or replaced. The source is opened first: a
// source that cannot be read leaves the listing path untouched, and a
// listing path naming the source itself is refused before anything is
// written. Raises EInOutError at the first step that fails, also when the
// source shrinks meanwhile or, for a snapshot, changes at all (see
// WriteListingText); the files are closed either way. Unless the options ask for a whole
// replacement, the listing is written in place: what reached it before a
// failure stays, and a cancelled conversion removes the partial listing
// when it is a plain file.
TListingOutcome WriteListing(const std::string& sourcePath, const std::string& listingPath,
                             const TListingEnvironment& environment = {},
                             const TListingOptions& options = {});

// The same, into an output that is already open, such as standard output.
// The output is written as it is and left open, also when cancelled.
TListingOutcome WriteListing(const std::string& sourcePath, TOutputFile& listing,
                             const TListingEnvironment& environment = {},
                             const TListingOptions& options = {});

// The number of bytes a conversion with these options would list now: the
// size of the part asked for, and for standard input what it holds, read
// to its end to count it. Raises EInOutError.
std::int64_t ListedSize(const std::string& sourcePath, const TListingOptions& options = {},
                        TFileSystem& files = HostFileSystem());

} // namespace dblist

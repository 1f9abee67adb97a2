// The conversion as dblist-cli or the window makes it into a file, timed in
// the process, so that no process start-up is in the time.
#pragma once

#include "Listing.h"

#include <chrono>
#include <string>

namespace dblist::bench {

// How the listing takes its name: dblist-cli writes it beside and renames
// it, once on the disk, over the old one; the window writes it in place.
enum class TListingPlacement { ReplaceWhole, InPlace };

inline double PlainConversionSeconds(const std::string& source, const std::string& listing,
                                     TListingPlacement placement) {
    TListingEnvironment Environment;
    Environment.Progress = [](std::int64_t, std::int64_t) { return true; };
    TListingOptions Options;
    Options.ReplaceWhole = placement == TListingPlacement::ReplaceWhole;
    const auto Start = std::chrono::steady_clock::now();
    WriteListing(source, listing, Environment, Options);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

} // namespace dblist::bench

// The conversion as dblist-cli makes it into a file, timed in the process,
// so that no process start-up is in the time.
#pragma once

#include "Listing.h"

#include <chrono>
#include <string>

namespace dblist::bench {

inline double PlainConversionSeconds(const std::string& source, const std::string& listing) {
    TListingEnvironment Environment;
    Environment.Progress = [](std::int64_t, std::int64_t) { return true; };
    TListingOptions Options;
    Options.ReplaceWhole = true;
    const auto Start = std::chrono::steady_clock::now();
    WriteListing(source, listing, Environment, Options);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count();
}

} // namespace dblist::bench

// Every format a conversion can write, chosen by name.
#pragma once

#include "ListingFormat.h"
#include "OutputFormat.h"

#include <string>

namespace dblist {

// What a format's text holds besides the source's bytes.
struct TFormatSetting {
    // The source as the header names it: its path, or "stdin".
    std::string SourceName;
    std::string DateTimeText;
    // The data's symbol; empty for a DB listing without one.
    std::string DataName;
    TFormatChoice Choice;
    TLineWriting Writing;
};

// The DB listing, or a module or C file that defines the data's symbol and
// its length as a 32-bit unsigned int.
TListingFormat ListingFormatFor(const TFormatSetting& setting);

// Each format apart (the DB listing is DbListingFormat).
TListingFormat NasmListingFormat(const TFormatSetting& setting);
TListingFormat MasmListingFormat(const TFormatSetting& setting);
TListingFormat GasListingFormat(const TFormatSetting& setting);
TListingFormat CListingFormat(const TFormatSetting& setting);

} // namespace dblist

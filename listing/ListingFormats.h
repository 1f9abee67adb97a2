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
    // An object's target, such as "x86_64-linux-gnu" (ObjectTargets.h);
    // empty for the host's.
    std::string Target;
    TLineWriting Writing;
    // The source bytes to be listed, where known before reading; an
    // object's headers hold it.
    std::int64_t Total = -1;
};

// The DB listing, or a module or C file that defines the data's symbol and
// its length as a 32-bit unsigned int.
TListingFormat ListingFormatFor(const TFormatSetting& setting);

// Each format apart (the DB listing is DbListingFormat).
TListingFormat NasmListingFormat(const TFormatSetting& setting);
TListingFormat MasmListingFormat(const TFormatSetting& setting);
TListingFormat GasListingFormat(const TFormatSetting& setting);
TListingFormat CListingFormat(const TFormatSetting& setting);
// A relocatable object for the choice's target, of setting.Total bytes.
// Raises EInOutError for an unknown target, an unknown total, a source too
// large for the object format, and bytes read that are not the total.
TListingFormat ObjectListingFormat(const TFormatSetting& setting);

struct TObjectTarget;
// The target named, or the host's for none; raises EInOutError for an
// unknown one.
const TObjectTarget& ObjectTargetOf(const std::string& name);

} // namespace dblist

// What every format's text is made from, handed to its builder.
#pragma once

#include "ListingFormat.h"
#include "ListingHeader.h"
#include "OutputFormat.h"
#include "UserSpelling.h"

#include <cstdint>
#include <string>

namespace dblist {

// What a format's text holds besides the source's bytes.
struct TFormatInputs {
    // The source as the header names it: its path, or "stdin".
    std::string SourceName;
    std::string DateTimeText;
    THeaderForm Header = THeaderForm::Dated;
    // The data's symbol; empty for a DB listing without one.
    std::string DataName;
    TFormatChoice Choice;
    // The spelling of -f lines.
    TUserSpelling Spelling;
    // An object's target, such as "x86_64-linux-gnu" (ObjectTargets.h);
    // empty for the host's.
    std::string Target;
    TLineWriting Writing;
    // The source bytes to be listed, where known before reading; an
    // object's headers hold it.
    std::int64_t Total = -1;
};

} // namespace dblist

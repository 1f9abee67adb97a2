// ca65's module (Ca65ListingFormat.cpp), whose data lines the reader of
// listings takes back in the same spelling.
#pragma once

#include "UserSpelling.h"

namespace dblist {

// "\t.byte $00,$01\n"; the module's text around them is its own.
inline const TUserSpelling Ca65Lines{"\t.byte ", "$%02X", ",", "\n", "", ""};

} // namespace dblist

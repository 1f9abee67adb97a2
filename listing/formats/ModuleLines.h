// The data lines of the modules whose spelling is a byte form (-f ca65,
// -f z80asm), which the reader of listings takes back in the same spelling.
#pragma once

#include "UserSpelling.h"

namespace dblist {

// ca65: "\t.byte $00,$01\n"; the module's text around them is its own.
inline const TUserSpelling Ca65Lines{"\t.byte ", "$%02X", ",", "\n", "", ""};
// z80asm: "\tdefb 0x00,0x01\n".
inline const TUserSpelling Z80asmLines{"\tdefb ", "0x%02X", ",", "\n", "", ""};

} // namespace dblist

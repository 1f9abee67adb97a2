// The readers of the formats whose data lines are a byte form's spelling
// (UserSpelling.h): -f lines, in the spelling the command line gives, and
// the modules of ca65 and z80asm.
#pragma once

#include "FormatReaders.h"
#include "UserSpelling.h"

namespace dblist {

// -f lines: the lines of spelling between its text before them and after
// them, each skipped as the lines it holds. The spelling must be one
// WhyNotUserSpelling and WhyNotReadable pass.
std::unique_ptr<TFormatReader> UserLinesReader(const TUserSpelling& spelling, TDecodedBytes& bytes);

// ca65's module: its directives up to "NAME:", ".byte $00,..." lines, and
// "NAME_len = N" after them.
std::unique_ptr<TFormatReader> Ca65Reader(TDecodedBytes& bytes);
// z80asm's source: "NAME:", "defb 0x00,..." lines, "NAME_len: equ N".
std::unique_ptr<TFormatReader> Z80asmReader(TDecodedBytes& bytes);

} // namespace dblist

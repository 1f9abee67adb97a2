// The bytes a listing holds, read back from its text: the DB listing at any
// column count, the NASM, MASM and GNU as modules, and C's array or string
// literals, as dblist writes them and as xxd -i writes C.
#pragma once

#include "DecodedBytes.h"
#include "FileSystem.h"
#include "OutputFormat.h"
#include "UserSpelling.h"

#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// The format the start of a listing's text is written in, from the marks
// each format leaves (a C declaration, NASM's %ifidn, GNU as's directives,
// MASM's SEGMENT, ca65's RODATA segment, z80asm's defb and EQU, .byte
// lines, the DB listing's header or lines); nothing when it shows none. An
// empty text is -f lines' of an empty source.
std::optional<TOutputFormat> RecogniseListingFormat(std::string_view text);

// Reads the listing in format (recognised from its text when none is given)
// and hands its bytes to sink in order; returns the format it read. Where
// the text holds something other than a byte, or a stated length the data
// disagrees with, raises EInOutError for the file "listingName:LINE:COLUMN"
// saying what was expected there. sink may have received bytes before it.
// -f lines is read in spelling.
TOutputFormat DecodeListing(TInputFile& listing, const std::string& listingName,
                            std::optional<TOutputFormat> format, const TByteSink& sink,
                            const TUserSpelling& spelling = {});

} // namespace dblist

// The header that names the source in the formats whose comments are
// /* */, such as C and GNU as.
#pragma once

#include "ListingHeader.h"

#include <string>

namespace dblist {

// "/* Source File: a.bin Generate Date: 06/15/26 08:29:41 */" and a line
// break, in the system's 8-bit text encoding: the DB listing's header in a
// block comment. A '/' next to a '*' in the file name or the date is written
// as '?', so that nothing in a name can end the comment and run on as code,
// nor open a comment inside it; control characters are '?' as in every
// header (ShownFileName). Undated, the date is left out; None, the whole
// comment.
std::string BlockCommentHeader(const std::string& sourcePath, const std::string& dateTimeText,
                               THeaderForm form);

} // namespace dblist

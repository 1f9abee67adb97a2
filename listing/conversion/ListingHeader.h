// The header line of a listing, which names the source and the time of
// conversion.
#pragma once

#include <string>

namespace dblist {

// The name the header gives standard input.
inline constexpr char StandardInputHeaderName[] = "stdin";

// The file name of a source path as the header and the front ends show it:
// every control character (below 0x20, and DEL) becomes '?', so that no name
// can end the header's comment line, forge a line of text, or steer a
// terminal.
std::string ShownFileName(const std::string& sourcePath);

// The header line that names the source and the time of conversion, in the
// system's 8-bit text encoding.
std::string ListingHeader(const std::string& sourcePath, const std::string& dateTimeText);

// The text a conversion without a clock of its own puts in the header.
std::string CurrentDateTimeText();

} // namespace dblist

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

// What the header of a listing holds: the source and the time of
// conversion; the source alone, so that a listing written again of the same
// source is the same text; or nothing, no header at all.
enum class THeaderForm { Dated, Undated, None };

// The header line that names the source and, Dated, the time of conversion,
// in the system's 8-bit text encoding: ";;Source File: a.bin Generate Date:
// 06/15/26 08:29:41", or ";;Source File: a.bin" and a line break; empty for
// None.
std::string ListingHeader(const std::string& sourcePath, const std::string& dateTimeText,
                          THeaderForm form = THeaderForm::Dated);

// The same header as the comment of ca65 and z80asm, after one ';' and
// ending in "\n": "; Source File: a.bin Generate Date: 06/15/26 08:29:41".
std::string SemicolonHeader(const std::string& sourcePath, const std::string& dateTimeText,
                            THeaderForm form);

// The text a conversion without a clock of its own puts in the header.
std::string CurrentDateTimeText();

} // namespace dblist

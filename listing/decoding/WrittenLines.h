// The lines of data exactly as dblist (and xxd -i) writes them, read many
// at once straight from the text: most of a listing is these. A line of
// any other spelling is left to the format's reader, which reads it with
// care and says where it stops holding bytes, so these never take a line
// the reader would refuse or read otherwise.
#pragma once

#include "DecodedBytes.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace dblist {

// What follows a line's opening text, up to its line break (LF or CR LF).
enum class TWrittenEntries {
    // 0FFh,0FFh: the DB listing's and MASM's DB.
    SuffixHBytes,
    // 00706050403020100h,...: MASM's DQ, least significant byte first.
    SuffixHQuads,
    // 0xFF,0xFF: NASM's db.
    PrefixBytes,
    // 0x0706050403020100,...: NASM's dq.
    PrefixQuads,
    // 0xff, 0xff, and the last perhaps without its comma: a C array.
    CArray,
    // \377\377" : GNU as's .ascii, its closing quote ending the line.
    OctalEscapes,
    // \xff\xff" : a C string literal.
    HexEscapes,
};

struct TWrittenLine {
    // The line's text before its first entry, such as "DB " or "\t.ascii \"".
    std::string_view Opening;
    TWrittenEntries Entries;
};

// Lines at most this long are read at once; longer ones with care.
inline constexpr std::size_t LongestWrittenLine = 16 * 1024;

// Reads the whole lines from the start of text that are each one of shapes
// exactly, and puts their bytes out; stops before the first that is not,
// and before a line without its break. Returns the characters taken, and
// adds the lines taken to lines.
std::size_t ReadWrittenLines(std::string_view text, std::span<const TWrittenLine> shapes,
                             TDecodedBytes& bytes, std::int64_t& lines);

} // namespace dblist

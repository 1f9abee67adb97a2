// The data of one line of each format read into bytes: hexadecimal numbers
// in the assemblers' spellings, and the escapes of GNU as and C strings.
// Each raises TDataFault at the first thing that is not a byte.
#pragma once

#include "DecodedBytes.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace dblist {

// How a number is spelt: 0FFh (DB listing, MASM) or 0xFF (NASM, C).
enum class TNumberSpelling { SuffixH, Prefix0x };

// A list of numbers separated by commas from line[at] to the line's end
// (or a ';' comment where assemblers allow one), each of entryBytes bytes
// (1, or 8 for a 64-bit number written least significant byte first).
void ParseNumberList(std::string_view line, std::size_t at, TNumberSpelling spelling,
                     std::size_t entryBytes, bool commentAllowed, TDecodedBytes& bytes);

// The numbers of a C array's line from line[at] on, each 0xHH followed by
// a comma, and the last perhaps not; returns the index of the '}' that ends
// the array, or the line's size when it goes on.
std::size_t ParseCArrayLine(std::string_view line, std::size_t at, TDecodedBytes& bytes);

// A string literal's characters from its opening quote at line[at] to the
// closing one: C's escapes (cEscapes: \x takes every hex digit after it)
// or GNU as's (\x takes at most two). Returns the index after the quote.
std::size_t ParseQuoted(std::string_view line, std::size_t at, bool cEscapes, TDecodedBytes& bytes);

// A decimal number from line[at] to the end of its digits; none when there
// is no digit there or it overflows.
bool ParseDecimal(std::string_view line, std::size_t& at, std::int64_t& value);

// The value of every pair of characters that are two hexadecimal digits,
// at [first << 8 | second], and -1 for every other pair: a byte's digits
// read in one step.
const std::int16_t* HexPairValues();

// The index of the first character from at on that is no space or tab.
std::size_t SkipBlanks(std::string_view line, std::size_t at);

} // namespace dblist

// A spelling of the user's own for -f lines: what begins a line, how a byte
// is written (a printf-like form such as "$%02X"), what separates bytes,
// what ends a line, and the text before and after the lines.
#pragma once

#include "LineDigits.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// Each text as the line engine writes it, escapes already resolved.
struct TUserSpelling {
    std::string LineStart = ".byte ";
    std::string Byte = "0x%02x";
    std::string Separator = ",";
    std::string LineEnd = "\n";
    // {name} stands for the data's name in both, {len} for the bytes listed.
    std::string Before;
    std::string After;
    bool operator==(const TUserSpelling&) const = default;
};

// A byte form read: the digits between a prefix and a suffix. "%03Xh" is
// the prefix "0", two upper-case hexadecimal digits and the suffix "h".
struct TByteForm {
    std::string Prefix, Suffix;
    TLineDigits Digits = TLineDigits::Hex;
    bool UpperCase = false;
};

// Why form is not a byte form: exactly one conversion of %d, %u, %x, %X or
// %o, a 0 flag with a width only where every byte then takes that width
// (%02X, %03o, %03d and wider), '%%' for a '%'. Nothing when it is.
std::optional<std::string> WhyNotByteForm(std::string_view form);
// The form read; it must be one.
TByteForm ReadByteForm(std::string_view form);

// Why the spelling cannot be written: a byte form that is none, pieces
// longer than a line's (at most 16 characters each for the line start and
// the line end, 16 for an entry with its separator), or a placeholder that
// is none. Each says which option is wrong, in the command line's names.
std::optional<std::string> WhyNotUserSpelling(const TUserSpelling& spelling);

// Whether the text before the lines holds {len}, so that the source's size
// must be known before its bytes are read, and be the bytes listed.
bool LengthBefore(const TUserSpelling& spelling);

// Whether the text before or after the lines holds {name}, so that the
// listing names its data.
bool NamesData(const TUserSpelling& spelling);

// Why a listing of the spelling cannot be read back (-r, --check): its
// line end and the text before the lines must end with a line break, and
// bytes of varying width need something between them. Nothing when it can.
std::optional<std::string> WhyNotReadable(const TUserSpelling& spelling);

// text with {name} as name and {len} as total.
std::string WithPlaceholders(std::string_view text, std::string_view name, std::int64_t total);

} // namespace dblist

// One row a format: what the command line, --help, --info, the conversion
// and the tests ask of each format, read from the table alone.
#pragma once

#include "FormatInputs.h"
#include "ListingFormat.h"
#include "OutputFormat.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace dblist {

// The names a format's toolchain takes for the data (DataNames.h).
enum class TNameRule {
    // Plain labels of NASM, YASM and MASM alike.
    AssemblerLabel,
    // Plain identifiers of C and C++: C, GNU as and objects, whose data C
    // reads.
    CIdentifier,
    // C's identifiers that ca65 takes as labels.
    Ca65Label,
};

struct TFormatRow {
    TOutputFormat Format;
    // The name the command line gives it, such as "nasm".
    std::string_view Name;
    // What --help says of it after its name.
    std::string_view Usage;
    // Bytes a line holds when the caller does not say; 0 for a format that
    // writes no lines and takes no -c.
    std::size_t DefaultColumns;
    // The alignment of the data when the caller does not say.
    std::size_t DefaultAlignment;
    // What the format writes that has no alignment of its own, for the
    // refusal of --align; empty where --align is taken.
    std::string_view WhyNoAlignment;
    // Why the format places its data in no section of the caller's, for the
    // refusal of --section; empty where --section is taken.
    std::string_view WhyNoSection;
    // Why section, a name WhyNotSectionName (DataLayout.h) takes, names no
    // section of the format for target; nullptr where any such name will do.
    std::optional<std::string> (*WhyNotSection)(std::string_view section,
                                                const std::string& target);
    // Its text defines a named symbol, its end (but in -f lines, whose text
    // is the user's) and its length on its own, so it always names its
    // data; unless WhyNoLayout says why not, it takes a zero after it,
    // objcopy's names beside them, words and a wide length.
    bool DefinesSymbols;
    // Why a format that names its data takes none of --zero,
    // --binary-names, --word and --wide-length, said after "-f NAME "; empty
    // where it takes them.
    std::string_view WhyNoLayout;
    TNameRule Names;
    // The most source bytes it lists, and why, said after "Too large for
    // the NAME format: ".
    std::int64_t LargestSize;
    std::string_view WhyLargestSize;
    bool TakesConst;
    bool TakesStrings;
    // Why target names no machine the format writes for, in the command
    // line's words; nullptr for a format that takes no --target.
    std::optional<std::string> (*WhyNotTarget)(const std::string& target);
    // Why the format's start holds the source's total, said after "-f NAME "
    // to refuse standard input; empty where any source will do. The
    // conversion takes the size once, before reading, builds the format for
    // it, and the format refuses any other count (TListingFormat::FixedTotal).
    std::string_view WhyFixedTotal;
    // Why lines of the choice's columns, with name before the first, are
    // too long for the format's readers; nullptr where no line is.
    std::optional<std::string> (*WhyLinesTooLong)(const TFormatChoice& choice,
                                                  std::string_view name);
    // Its listing is text, which -r reads back into the bytes and --check
    // compares with what the options write; an object file is none.
    bool ReadBack;
    // The format's text for the inputs.
    TListingFormat (*Build)(const TFormatInputs& inputs);
};

std::span<const TFormatRow> FormatRows();
const TFormatRow& FormatRow(TOutputFormat format);
// The row a name gives; nullptr for an unknown name.
const TFormatRow* FormatRowNamed(std::string_view name);

inline std::string_view FormatName(TOutputFormat format) {
    return FormatRow(format).Name;
}
// "db, nasm, masm, gas, c or object".
std::string FormatNames();

// Raises EInOutError ErrorFileTooLarge when size, unless UnknownSize, is
// more than the format lists.
void RefuseBeyondLargest(const TFormatRow& row, std::int64_t size, const std::string& sourcePath);

// The text of the format the inputs choose.
inline TListingFormat ListingFormatFor(const TFormatInputs& inputs) {
    return FormatRow(inputs.Choice.Format).Build(inputs);
}

} // namespace dblist

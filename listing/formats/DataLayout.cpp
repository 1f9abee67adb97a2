/*
 * Settles which section names and symbol names the formats may write, and stops sources that end
 * within a word. The checks return a reason, or nothing when all is well; only RefuseSplitWords
 * turns its reason into an exception, wrapping the format's Lines so that a source of unknown
 * length is checked as its blocks arrive.
 */
#include "DataLayout.h"

#include "DataNames.h"
#include "EInOutError.h"

#include <memory>

namespace dblist {

std::optional<std::string> WhyNotSectionName(std::string_view section) {
    if (section.empty())
        return std::string("the section name is empty");
    if (section.size() > LongestSectionName)
        return "section names take at most " + std::to_string(LongestSectionName) +
               " characters, not " + std::to_string(section.size());
    for (const char Character : section) {
        // Where char is signed, bytes from 0x80 up are negative and would pass for control
        // characters; unsigned, they are accepted.
        const auto Byte = static_cast<unsigned char>(Character);
        if (Byte <= ' ' || Byte == 0x7F)
            return std::string("the section name holds a space or a control character, which "
                               "no assembler's section directive takes");
        if (Character == '"' || Character == '\'' || Character == '\\')
            return std::string("the section name holds a quote or a backslash, which the "
                               "quoted names of the assemblers and compilers do not carry");
    }
    return std::nullopt;
}

std::string BinaryNamePrefix(std::string_view sourcePath) {
    return "_binary_" + Underscored(sourcePath);
}

TDataSymbols DataSymbols(const TFormatInputs& inputs) {
    TDataSymbols Symbols;
    Symbols.Data = inputs.DataName;
    Symbols.End = inputs.DataName + "_end";
    Symbols.Length = inputs.DataName + "_len";
    if (inputs.Choice.BinaryNames) {
        // Made from the source's path, not DataName: "a/b.bin" gives _binary_a_b_bin_start.
        const std::string Prefix = BinaryNamePrefix(inputs.SourceName);
        Symbols.BinaryStart = Prefix + "_start";
        Symbols.BinaryEnd = Prefix + "_end";
        Symbols.BinarySize = Prefix + "_size";
    }
    return Symbols;
}

std::vector<std::string> DefinedNames(const TDataSymbols& symbols) {
    std::vector<std::string> Names = {symbols.Data, symbols.End, symbols.Length};
    for (const std::string* Name : {&symbols.BinaryStart, &symbols.BinaryEnd, &symbols.BinarySize})
        if (!Name->empty())
            Names.push_back(*Name);
    return Names;
}

std::optional<std::string> WhySplitWords(const TFormatChoice& choice, std::int64_t total) {
    // The first test also keeps a word size of 0 from the modulus. A negative total means unknown
    // and gives no reason yet. With 4-byte words, 10 bytes leave 2 and are refused, 12 pass.
    if (choice.WordBytes <= 1 || choice.Pad || total < 0 ||
        static_cast<std::uint64_t>(total) % choice.WordBytes == 0)
        return std::nullopt;
    return std::to_string(total) + " bytes are no whole number of " +
           std::to_string(8 * choice.WordBytes) + "-bit words; --pad fills the last with zeros";
}

void RefuseSplitWords(TListingFormat& format, const TFormatChoice& choice, std::int64_t total,
                      const std::string& sourceName) {
    if (choice.WordBytes <= 1 || choice.Pad)
        return;
    // An unknown total of -1 passes here and is left to the check on each block.
    if (const std::optional<std::string> Why = WhySplitWords(choice, total))
        throw EInOutError(ErrorInvalidParameter, *Why, sourceName);
    // Blocks hold whole lines, of whole words, but for the last.
    format.Lines = [Lines = std::move(format.Lines), Choice = choice, sourceName](
                       std::span<const std::uint8_t> block, std::int64_t offset, char* out) {
        // The bytes up to this block's end; a remainder before the last block would be refused
        // too, so earlier blocks must end on a word.
        const std::int64_t Total = offset + static_cast<std::int64_t>(block.size());
        if (const std::optional<std::string> Why = WhySplitWords(Choice, Total))
            throw EInOutError(ErrorInvalidParameter, *Why, sourceName);
        return Lines(block, offset, out);
    };
}

} // namespace dblist

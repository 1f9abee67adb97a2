#include "DataLayout.h"

namespace dblist {

std::optional<std::string> WhyNotSectionName(std::string_view section) {
    if (section.empty())
        return std::string("the section name is empty");
    if (section.size() > LongestSectionName)
        return "the section name is " + std::to_string(section.size()) +
               " characters long, more than the " + std::to_string(LongestSectionName) + " taken";
    for (const char Character : section) {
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
    std::string Name = "_binary_";
    for (const char Character : sourcePath) {
        const bool Alphanumeric = (Character >= 'a' && Character <= 'z') ||
                                  (Character >= 'A' && Character <= 'Z') ||
                                  (Character >= '0' && Character <= '9');
        Name += Alphanumeric ? Character : '_';
    }
    return Name;
}

TDataSymbols DataSymbols(const TFormatInputs& inputs) {
    TDataSymbols Symbols;
    Symbols.Data = inputs.DataName;
    Symbols.End = inputs.DataName + "_end";
    Symbols.Length = inputs.DataName + "_len";
    if (inputs.Choice.BinaryNames) {
        const std::string Prefix = BinaryNamePrefix(inputs.SourceName);
        Symbols.BinaryStart = Prefix + "_start";
        Symbols.BinaryEnd = Prefix + "_end";
        Symbols.BinarySize = Prefix + "_size";
    }
    return Symbols;
}

} // namespace dblist

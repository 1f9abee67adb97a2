#include "DataNames.h"

#include "AssemblerNames.h"
#include "CNames.h"
#include "Ca65Names.h"
#include "FileSystem.h"
#include "FormatTable.h"

namespace dblist {
namespace {

// ca65's labels are C's less its own words.
bool TakesCNames(TOutputFormat format) {
    return FormatRow(format).Names != TNameRule::AssemblerLabel;
}

// The longest name a format takes; C sets none.
std::size_t LongestName(TOutputFormat format) {
    return TakesCNames(format) ? std::string::npos : LongestLabelName;
}

std::string Shortened(std::string_view name, std::size_t longest) {
    return std::string(name.substr(0, longest));
}

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

} // namespace

std::optional<std::string> WhyNotDataName(TOutputFormat format, std::string_view name) {
    switch (FormatRow(format).Names) {
    case TNameRule::CIdentifier:
        return WhyNotCIdentifier(name);
    case TNameRule::Ca65Label:
        return WhyNotCa65Label(name);
    case TNameRule::AssemblerLabel:
        break;
    }
    return WhyNotPlainLabel(name);
}

std::string DataNameFromFileName(TOutputFormat format, std::string_view fileName) {
    std::string Name;
    for (const char c : fileName)
        Name += IsAsciiLetterOrDigit(c) ? c : '_';
    if (Name.empty() || (Name[0] >= '0' && Name[0] <= '9'))
        Name.insert(0, "_");
    const std::size_t Longest = LongestName(format);
    const std::string Suffix = "_data", Prefix = "data_";
    for (const std::string& Candidate :
         {Shortened(Name, Longest), Shortened(Name, Longest - Suffix.size()) + Suffix})
        if (!WhyNotDataName(format, Candidate))
            return Candidate;
    // Refused for how it begins (two underscores, in C): a plain word first
    // makes it a name every format takes.
    return Prefix + Shortened(Name, Longest - Prefix.size());
}

std::string DataNameFor(TOutputFormat format, const std::string& askedName,
                        const std::string& sourcePath, bool fromStandardInput) {
    if (!askedName.empty() || !FormatRow(format).DefinesSymbols)
        return askedName;
    return fromStandardInput ? StandardInputDataName
                             : DataNameFromFileName(format, ExtractFileName(sourcePath));
}

} // namespace dblist

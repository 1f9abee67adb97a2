/*
 * Makes and checks the symbol for the listed data. The format's row in the format table picks the
 * rule, and the C, ca65 or assembler check gives the verdict. DataNameFor is where a conversion
 * gets its name; for a file it leads through DataNameFromPath to XxdName, whose result is adapted
 * until the format takes it.
 */
#include "DataNames.h"

#include "AssemblerNames.h"
#include "CNames.h"
#include "Ca65Names.h"
#include "FormatTable.h"

namespace dblist {
namespace {

// ca65's labels are C's less its own words.
bool TakesCNames(TOutputFormat format) {
    return FormatRow(format).Names != TNameRule::AssemblerLabel;
}

std::string Shortened(std::string_view name, std::size_t longest) {
    return std::string(name.substr(0, longest));
}

bool IsAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

bool IsAsciiLetterOrDigit(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsAsciiDigit(c);
}

// Works byte by byte, so a letter of two bytes in UTF-8 becomes two underscores.
std::string Underscored(std::string_view path) {
    std::string Name;
    for (const char c : path)
        Name += IsAsciiLetterOrDigit(c) ? c : '_';
    return Name;
}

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

std::size_t LongestDataName(TOutputFormat format) {
    return TakesCNames(format) ? LongestCName : LongestLabelName;
}

std::string XxdName(std::string_view path) {
    const std::string Name =
        (!path.empty() && IsAsciiDigit(path[0]) ? "__" : "") + Underscored(path);
    // Only an empty path leaves the name empty.
    return Name.empty() ? "_" : Name;
}

// The path "int" shows the steps in C: "int" is a keyword, so "int_data" is tried next and taken.
// The name is cut before the suffix is added, to 2044 - 5 = 2039 characters, so that the whole
// still fits.
std::string DataNameFromPath(TOutputFormat format, std::string_view path) {
    const std::string Name = XxdName(path);
    const std::size_t Longest = LongestDataName(format);
    const std::string Suffix = "_data", Prefix = "data_";
    for (const std::string& Candidate :
         {Shortened(Name, Longest), Shortened(Name, Longest - Suffix.size()) + Suffix})
        if (!WhyNotDataName(format, Candidate))
            return Candidate;
    // Refused for how it begins (a compiler's __builtin_, in C): a plain word
    // first makes it a name every format takes.
    return Prefix + Shortened(Name, Longest - Prefix.size());
}

std::string DataNameFor(TOutputFormat format, const std::string& askedName,
                        const std::string& sourcePath, bool fromStandardInput) {
    // A name that was asked for is returned as it stands, without a call to WhyNotDataName.
    if (!askedName.empty() || !FormatRow(format).DefinesSymbols)
        return askedName;
    return fromStandardInput ? StandardInputDataName : DataNameFromPath(format, sourcePath);
}

} // namespace dblist

// The words of a listing's lines around its data, as the format readers
// take them apart.
#pragma once

#include "ByteParsers.h"

#include <string>
#include <string_view>

namespace dblist::reading {

inline bool IsNameChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '?' || c == '@' || c == '.';
}

// The word at line[at] (a name, a directive or a keyword); at moves past it.
inline std::string_view Word(std::string_view line, std::size_t& at) {
    const std::size_t Start = at;
    while (at < line.size() && IsNameChar(line[at]))
        ++at;
    return line.substr(Start, at - Start);
}

inline bool SameWord(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size())
        return false;
    for (std::size_t At = 0; At < word.size(); ++At)
        if ((word[At] | 0x20) != (keyword[At] | 0x20))
            return false;
    return true;
}

// Nothing but blanks (or an assembler's comment) from at on.
inline bool RestIsBlank(std::string_view line, std::size_t at, bool commentAllowed = true) {
    at = SkipBlanks(line, at);
    return at == line.size() || (commentAllowed && line[at] == ';');
}

[[noreturn]] inline void Fault(std::size_t at, std::string expected) {
    throw TDataFault{at + 1, std::move(expected)};
}

// A label alone on its line, "NAME:"; its name, or nothing.
inline std::string_view LabelAlone(std::string_view line) {
    std::size_t At = 0;
    const std::string_view Name = Word(line, At);
    if (Name.empty() || At == line.size() || line[At] != ':' || !RestIsBlank(line, At + 1))
        return {};
    return Name;
}

// A statement of the length, "WORD N" with N decimal, from at on.
inline void StatedNumber(std::string_view line, std::size_t at, std::int64_t& value) {
    at = SkipBlanks(line, at);
    if (!ParseDecimal(line, at, value))
        Fault(at, "the length in decimal");
    if (!RestIsBlank(line, at))
        Fault(at, "the end of the line after the length");
}

} // namespace dblist::reading

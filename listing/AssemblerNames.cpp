#include "AssemblerNames.h"

#include <algorithm>
#include <vector>

namespace dblist {
namespace {

enum class TAssembler { Nasm, Yasm, Masm };
enum class TWordKind { Instruction, Register, Directive, Keyword, Macro };

// The words of one kind that one assembler reserves: sorted, separated by
// single spaces. Words matched in any case are listed in lower case.
struct TWordList {
    TAssembler Assembler;
    TWordKind Kind;
    bool ExactCase;
    std::string_view Words;
};

#include "AssemblerWords.inc"

constexpr bool IsLower(std::string_view word) {
    for (const char c : word)
        if (c >= 'A' && c <= 'Z')
            return false;
    return true;
}

// Every list sorted, without repeats, and in lower case where matched in
// any case: what the binary search below relies on.
constexpr bool WellFormed(const TWordList& list) {
    std::string_view Previous;
    for (std::size_t At = 0; At <= list.Words.size();) {
        std::size_t End = list.Words.find(' ', At);
        if (End == std::string_view::npos)
            End = list.Words.size();
        const std::string_view Word = list.Words.substr(At, End - At);
        if (Word.empty() || (At > 0 && !(Previous < Word)) || (!list.ExactCase && !IsLower(Word)))
            return false;
        Previous = Word;
        At = End + 1;
    }
    return true;
}

constexpr bool AllWellFormed() {
    for (const TWordList& List : WordLists)
        if (!WellFormed(List))
            return false;
    return true;
}
static_assert(AllWellFormed());

// Whether word is one of the sorted, space-separated words: a binary search
// over the text, each probe widened to the word it falls in.
constexpr bool ContainsWord(std::string_view words, std::string_view word) {
    std::size_t Low = 0, High = words.size();
    while (Low < High) {
        const std::size_t Middle = Low + (High - Low) / 2;
        std::size_t Start = Middle;
        while (Start > Low && words[Start - 1] != ' ')
            --Start;
        const std::size_t End = std::min(words.find(' ', Start), High);
        const std::string_view Candidate = words.substr(Start, End - Start);
        if (Candidate == word)
            return true;
        if (Candidate < word)
            Low = End + 1;
        else
            High = Start;
    }
    return false;
}

std::string LowerCase(std::string_view text) {
    std::string Lower(text);
    for (char& c : Lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Lower;
}

const char* AssemblerName(TAssembler assembler) {
    switch (assembler) {
    case TAssembler::Nasm:
        return "NASM";
    case TAssembler::Yasm:
        return "YASM";
    case TAssembler::Masm:
        break;
    }
    return "MASM";
}

const char* KindName(TWordKind kind) {
    switch (kind) {
    case TWordKind::Instruction:
        return "an instruction";
    case TWordKind::Register:
        return "a register";
    case TWordKind::Directive:
        return "a directive";
    case TWordKind::Keyword:
        return "a keyword";
    case TWordKind::Macro:
        break;
    }
    return "a standard macro";
}

// "NASM", "NASM and YASM", "NASM, YASM and MASM".
std::string Enumeration(const std::vector<std::string>& items) {
    std::string Text;
    for (std::size_t At = 0; At < items.size(); ++At)
        Text += (At == 0 ? "" : At + 1 == items.size() ? " and " : ", ") + items[At];
    return Text;
}

// What the assemblers that reserve word read it as, kind by kind: "a
// directive in NASM and YASM", "a standard macro in NASM and YASM, a
// directive in MASM"; empty when none does.
std::string Reservations(std::string_view word) {
    const std::string Lower = LowerCase(word);
    std::vector<TWordKind> Kinds;
    std::vector<std::vector<std::string>> Assemblers;
    for (const TWordList& List : WordLists) {
        if (!ContainsWord(List.Words, List.ExactCase ? word : std::string_view(Lower)))
            continue;
        std::size_t At = 0;
        while (At < Kinds.size() && Kinds[At] != List.Kind)
            ++At;
        if (At == Kinds.size()) {
            Kinds.push_back(List.Kind);
            Assemblers.emplace_back();
        }
        Assemblers[At].push_back(AssemblerName(List.Assembler));
    }
    std::vector<std::string> Phrases;
    for (std::size_t At = 0; At < Kinds.size(); ++At)
        Phrases.push_back(KindName(Kinds[At]) + std::string(" in ") + Enumeration(Assemblers[At]));
    std::string Text;
    for (const std::string& Phrase : Phrases)
        Text += (Text.empty() ? "" : ", ") + Phrase;
    return Text;
}

// The characters all three take in a symbol, where the first is not a digit.
bool IsSymbol(std::string_view name) {
    const auto Letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    if (name.empty() || !Letter(name[0]))
        return false;
    for (const char c : name)
        if (!Letter(c) && !(c >= '0' && c <= '9'))
            return false;
    return true;
}

} // namespace

std::optional<std::string> WhyNotPlainLabel(std::string_view name) {
    if (name.empty())
        return "the name is empty";
    if (!IsSymbol(name))
        return "'" + std::string(name) +
               "' is not a symbol: it must begin with a letter or '_' and hold only letters, "
               "digits and '_'";
    if (name.size() > LongestLabelName)
        return "a name of " + std::to_string(name.size()) +
               " characters is too long: MASM takes symbols of up to " +
               std::to_string(LongestSymbol) + ", and with '" + std::string(LengthSymbolSuffix) +
               "' that leaves " + std::to_string(LongestLabelName) + " for the name";
    if (const std::string Reserved = Reservations(name); !Reserved.empty())
        return "'" + std::string(name) + "' is " + Reserved;
    const std::string LengthSymbol = std::string(name) + std::string(LengthSymbolSuffix);
    if (const std::string Reserved = Reservations(LengthSymbol); !Reserved.empty())
        return "its length symbol '" + LengthSymbol + "' is " + Reserved;
    return std::nullopt;
}

} // namespace dblist

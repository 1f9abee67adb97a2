#include "AssemblerNames.h"

#include <algorithm>
#include <iterator>
#include <span>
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

// What Microsoft's MASM (ml and ml64) reserves but llvm-ml, the MASM that
// scripts/assembler-words can run, takes as a label: string instructions
// without a size, directives, and distance, language and operator keywords.
// No probe can show these, so they are kept by hand.
constexpr std::string_view MicrosoftMasmInstructions = "cmps ins lods movs outs scas stos";
constexpr std::string_view MicrosoftMasmDirectives =
    "assume catstr comm dt elseif2 elseifb elseifdifi elseife elseifidni elseifnb externdef "
    "extrn goto group if2 instr invoke label local name option popcontext proto pushcontext "
    "record sizestr substr subttl typedef";
constexpr std::string_view MicrosoftMasmKeywords =
    "addr basic c dup far far16 far32 flat fortran high high32 highword imagerel low low32 "
    "lowword mask near near16 near32 opattr oword pascal sectionrel seg short stdcall syscall "
    "this vararg width";
constexpr TWordList MicrosoftMasmLists[] = {
    {TAssembler::Masm, TWordKind::Instruction, false, MicrosoftMasmInstructions},
    {TAssembler::Masm, TWordKind::Directive, false, MicrosoftMasmDirectives},
    {TAssembler::Masm, TWordKind::Keyword, false, MicrosoftMasmKeywords},
};

constexpr std::span<const TWordList> AllWordLists[] = {WordLists, MicrosoftMasmLists};

constexpr bool IsLower(std::string_view word) {
    for (const char c : word)
        if (c >= 'A' && c <= 'Z')
            return false;
    return true;
}

// Each of the list's words in turn.
template <typename TVisit>
constexpr bool EveryWord(std::string_view words, TVisit visit) {
    for (std::size_t At = 0; At <= words.size();) {
        std::size_t End = words.find(' ', At);
        if (End == std::string_view::npos)
            End = words.size();
        if (!visit(words.substr(At, End - At)))
            return false;
        At = End + 1;
    }
    return true;
}

// Every list sorted, without repeats, and in lower case where matched in
// any case: what the binary search below relies on. No word ends in the
// length symbol's suffix, so a name's length symbol is a plain label
// whenever the name is.
constexpr bool WellFormed(const TWordList& list) {
    std::string_view Previous;
    return EveryWord(list.Words, [&](std::string_view word) {
        const bool Follows = Previous.empty() ? !word.empty() : Previous < word;
        Previous = word;
        return Follows && (list.ExactCase || IsLower(word)) && !word.ends_with(LengthSymbolSuffix);
    });
}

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

// A word kept by hand that llvm-ml has come to misread belongs to the
// probed lists alone: otherwise MASM would be named twice in one reason.
constexpr bool ProbedForMasm(std::string_view word) {
    for (const TWordList& List : WordLists)
        if (List.Assembler == TAssembler::Masm && ContainsWord(List.Words, word))
            return true;
    return false;
}

constexpr bool AllWellFormed() {
    for (const std::span<const TWordList> Lists : AllWordLists)
        for (const TWordList& List : Lists)
            if (!WellFormed(List))
                return false;
    for (const TWordList& List : MicrosoftMasmLists)
        if (!EveryWord(List.Words, [](std::string_view word) { return !ProbedForMasm(word); }))
            return false;
    return true;
}
static_assert(AllWellFormed());

std::string LowerCase(std::string_view text) {
    std::string Lower(text);
    for (char& c : Lower)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return Lower;
}

// What reasons call the assemblers and the kinds of words, in the enums' order.
constexpr const char* NameOfAssembler[] = {"NASM", "YASM", "MASM"};
constexpr const char* NameOfKind[] = {"an instruction", "a register", "a directive", "a keyword",
                                      "a standard macro"};
static_assert(std::size(NameOfAssembler) == std::size_t(TAssembler::Masm) + 1 &&
              std::size(NameOfKind) == std::size_t(TWordKind::Macro) + 1);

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
    for (const std::span<const TWordList> Lists : AllWordLists)
        for (const TWordList& List : Lists) {
            if (!ContainsWord(List.Words, List.ExactCase ? word : std::string_view(Lower)))
                continue;
            std::size_t At = 0;
            while (At < Kinds.size() && Kinds[At] != List.Kind)
                ++At;
            if (At == Kinds.size()) {
                Kinds.push_back(List.Kind);
                Assemblers.emplace_back();
            }
            Assemblers[At].push_back(NameOfAssembler[std::size_t(List.Assembler)]);
        }
    std::string Text;
    for (std::size_t At = 0; At < Kinds.size(); ++At)
        Text += std::string(At == 0 ? "" : ", ") + NameOfKind[std::size_t(Kinds[At])] + " in " +
                Enumeration(Assemblers[At]);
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
    return std::nullopt;
}

} // namespace dblist

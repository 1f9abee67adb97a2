/*
 * Narrows the rule for C identifiers to the names that ca65 reads as labels too: a name must first
 * pass WhyNotCIdentifier and is then compared, in capitals, with the words ca65 keeps.
 */
#include "Ca65Names.h"

#include "CNames.h"

#include <array>

namespace dblist {
namespace {

// Entries must be in capitals, or the name raised by UpperCase would never equal them. The
// one-letter words stand first, out of sorted order, which the plain loop below allows.
constexpr std::array<std::string_view, 61> Ca65Words = {
    "A",   "F",   "X",   "Y",   "Z",   "ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI",
    "BNE", "BPL", "BRK", "BVC", "BVS", "CLC", "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC",
    "DEX", "DEY", "EOR", "INC", "INX", "INY", "JMP", "JSR", "LDA", "LDX", "LDY", "LSR", "NOP",
    "ORA", "PHA", "PHP", "PLA", "PLP", "ROL", "ROR", "RTI", "RTS", "SBC", "SEC", "SED", "SEI",
    "STA", "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA",
};

std::string UpperCase(std::string_view name) {
    std::string Upper(name);
    for (char& c : Upper)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return Upper;
}

} // namespace

std::optional<std::string> WhyNotCa65Label(std::string_view name) {
    if (std::optional<std::string> Why = WhyNotCIdentifier(name))
        return Why;
    // "lda" is refused as LDA, but the message quotes it as it was typed.
    const std::string Upper = UpperCase(name);
    for (const std::string_view Word : Ca65Words)
        if (Upper == Word)
            return "'" + std::string(name) + "' is a word of ca65's" +
                   (Upper.size() == 1 ? " (a register or an address size)" : " (an instruction)");
    return std::nullopt;
}

} // namespace dblist

// Names that ca65 (cc65's assembler) reads as plain labels.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dblist {

// Why name is not a label ca65 takes and C reads: not a plain C identifier
// (WhyNotCIdentifier), a register or address size (A, X, Y, Z, F), or an
// instruction of the 6502, ca65's processor unless a module sets another,
// in any case. Nothing when it is one.
std::optional<std::string> WhyNotCa65Label(std::string_view name);

} // namespace dblist

// The bytes of a relocatable object file around the bytes of its one
// read-only section, which holds global symbols and needs no relocations:
// one source's data with its length after it as a 32-bit unsigned int, or
// a table's entries and files.
#pragma once

#include "ObjectTargets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dblist {

struct TObjectContent {
    // C's name of the data; its length is Name + "_len".
    std::string Name;
    std::uint64_t Size = 0;
    // The data's alignment, a power of two.
    std::size_t Alignment = 1;
};

// The object is Start, the source's bytes, then End.
struct TObjectText {
    std::string Start;
    std::string End;
};

// A global symbol Value bytes into the section, as C names it.
struct TObjectSymbol {
    std::string Name;
    std::uint64_t Value = 0;
    std::uint64_t Size = 0;
};

struct TObjectSection {
    std::uint64_t Size = 0;
    // A power of two.
    std::size_t Alignment = 1;
    std::vector<TObjectSymbol> Symbols;
};

// The object is Start, the section's bytes, then End.
TObjectText ObjectSectionText(const TObjectTarget& target, const TObjectSection& section);
TObjectText ElfSectionText(const TObjectTarget& target, const TObjectSection& section);
TObjectText CoffSectionText(const TObjectTarget& target, const TObjectSection& section);
TObjectText MachOSectionText(const TObjectTarget& target, const TObjectSection& section);

// The object of one source: Start, the source's bytes, then End, which
// begins with the length.
TObjectText ObjectText(const TObjectTarget& target, const TObjectContent& content);

// The section holding data and length: the data's alignment, and at least
// the 4 the length needs.
inline std::size_t ObjectSectionAlignment(const TObjectContent& content) {
    return content.Alignment < 4 ? 4 : content.Alignment;
}

} // namespace dblist

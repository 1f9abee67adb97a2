// The bytes of a relocatable object file around the bytes of its one
// read-only section, which holds global symbols and needs no relocations:
// one source's data, a zero after it where asked, and its length after
// that, or a table's entries and files.
#pragma once

#include "ObjectTargets.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dblist {

struct TObjectContent {
    // C's name of the data; its end is Name + "_end", its length
    // Name + "_len".
    std::string Name;
    std::uint64_t Size = 0;
    // The data's alignment, a power of two.
    std::size_t Alignment = 1;
    // The section's name; empty for the object format's own. On Mach-O,
    // "SEGMENT,section".
    std::string Section;
    // A zero byte follows the data.
    bool Zero = false;
    // The length is 64 bits, not 32.
    bool WideLength = false;
    // objcopy's "_binary_PATH" of the names it gives the data; empty for
    // none.
    std::string BinaryPrefix;
};

// A global symbol: C's name, its place in the section (or its value, for
// an absolute one) and its size.
struct TObjectSymbol {
    std::string Name;
    std::uint64_t Value = 0;
    std::uint64_t Size = 0;
    bool Absolute = false;
    // An object of C's, typed so on ELF; objcopy's names are untyped.
    bool IsObject = true;
};

// Every symbol of the content: the data, its end, its length, then
// objcopy's start, end and size.
std::vector<TObjectSymbol> ObjectSymbols(const TObjectContent& content);

// Where the length is in the section: past the data and its zero, aligned
// as C reads it.
std::uint64_t LengthOffset(const TObjectContent& content);

// The object is Start, the section's bytes, then End.
struct TObjectText {
    std::string Start;
    std::string End;
};

struct TObjectSection {
    // Empty for the object format's own; on Mach-O, "SEGMENT,section".
    std::string Name;
    std::uint64_t Size = 0;
    // A power of two.
    std::size_t Alignment = 1;
    std::vector<TObjectSymbol> Symbols;
};

TObjectText ObjectSectionText(const TObjectTarget& target, const TObjectSection& section);
TObjectText ElfSectionText(const TObjectTarget& target, const TObjectSection& section);
TObjectText CoffSectionText(const TObjectTarget& target, const TObjectSection& section);
TObjectText MachOSectionText(const TObjectTarget& target, const TObjectSection& section);

// The object of one source: Start, the source's bytes, then End, which
// begins with the zero and the length.
TObjectText ObjectText(const TObjectTarget& target, const TObjectContent& content);

// The bytes of the length: 4, or 8 when wide.
inline std::size_t LengthBytes(const TObjectContent& content) {
    return content.WideLength ? 8 : 4;
}

// The section holding data and length: the data's alignment, and at least
// what the length needs.
inline std::size_t ObjectSectionAlignment(const TObjectContent& content) {
    return content.Alignment < LengthBytes(content) ? LengthBytes(content) : content.Alignment;
}

// The length's bytes in the target's order, after the zeros up to it.
std::string LengthText(const TObjectContent& content, bool bigEndian);

} // namespace dblist

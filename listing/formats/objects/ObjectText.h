// The bytes of a relocatable object file around the source's: each object
// format holds the data in one read-only section, a zero after it where
// asked, its length after that as a 32-bit unsigned int, and global symbols
// for them.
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

// Where the length is in the section: past the data and its zero,
// 4-aligned as C reads it.
std::uint64_t LengthOffset(const TObjectContent& content);

// The object is Start, the source's bytes, then End.
struct TObjectText {
    std::string Start;
    std::string End;
};

TObjectText ElfObjectText(const TObjectTarget& target, const TObjectContent& content);
TObjectText CoffObjectText(const TObjectTarget& target, const TObjectContent& content);
TObjectText MachOObjectText(const TObjectTarget& target, const TObjectContent& content);

// The section holding data and length: the data's alignment, and at least
// the 4 the length needs.
inline std::size_t ObjectSectionAlignment(const TObjectContent& content) {
    return content.Alignment < 4 ? 4 : content.Alignment;
}

} // namespace dblist

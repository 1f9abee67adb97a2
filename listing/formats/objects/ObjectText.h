// The bytes of a relocatable object file around the source's: each object
// format holds the data in one read-only section, its length after it as a
// 32-bit unsigned int, and both under global symbols.
#pragma once

#include "ObjectTargets.h"

#include <cstddef>
#include <cstdint>
#include <string>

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

TObjectText ElfObjectText(const TObjectTarget& target, const TObjectContent& content);
TObjectText CoffObjectText(const TObjectTarget& target, const TObjectContent& content);
TObjectText MachOObjectText(const TObjectTarget& target, const TObjectContent& content);

// The section holding data and length: the data's alignment, and at least
// the 4 the length needs.
inline std::size_t ObjectSectionAlignment(const TObjectContent& content) {
    return content.Alignment < 4 ? 4 : content.Alignment;
}

} // namespace dblist

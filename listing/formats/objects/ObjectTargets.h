// The machines an object file is written for, named by target as GCC and
// Clang name them, and what each one's linker reads in an object's header.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace dblist {

enum class TObjectKind { Elf, Coff, MachO };

struct TObjectTarget {
    std::string_view Name;
    TObjectKind Kind;
    bool Is64Bit;
    bool BigEndian;
    // e_machine, the COFF Machine or the Mach-O CPU type.
    std::uint32_t Machine;
    // e_flags for ELF, the CPU subtype for Mach-O.
    std::uint32_t Flags;
    // Whether C's names are the symbols' with '_' first.
    bool Underscore;
};

// Every target, in the order the command line lists them.
std::span<const TObjectTarget> ObjectTargets();

// The target of a name, the host's for an empty one; nothing for a name
// not in the table, or an empty one where the host is not.
const TObjectTarget* ObjectTargetNamed(std::string_view name);

// The host's target, empty where the table has none of it.
std::string_view HostObjectTarget();

// "x86_64-linux-gnu, i686-linux-gnu, ...".
std::string ObjectTargetNames();

} // namespace dblist

#include "ObjectTargets.h"

#include <array>

namespace dblist {
namespace {

// ELF machines.
constexpr std::uint32_t Em386 = 3, EmMips = 8, EmPpc64 = 21, EmS390 = 22, EmArm = 40, EmX86_64 = 62,
                        EmAarch64 = 183, EmRiscv = 243;
// ARM: EABI version 5, hard-float calls.
constexpr std::uint32_t ArmEabi5HardFloat = 0x0500'0400;
// RISC-V: compressed instructions, double-float calls (what rv64gc's
// lp64d compiles to; the linker refuses mixing float ABIs).
constexpr std::uint32_t RiscvRvcDoubleFloat = 0x0005;
// ppc64le: the ELFv2 ABI.
constexpr std::uint32_t Ppc64ElfV2 = 2;
// MIPS as Debian's compilers make it: noreorder, PIC, CPIC (abicalls: the
// linker refuses mixing with non-abicalls files), o32, MIPS32r2.
constexpr std::uint32_t MipsO32Abicalls = 0x7000'1007;
// COFF machines.
constexpr std::uint32_t CoffI386 = 0x014C, CoffAmd64 = 0x8664, CoffArm64 = 0xAA64;
// Mach-O CPU types and their "all" subtypes.
constexpr std::uint32_t MachOX86_64 = 0x0100'0007, MachOArm64 = 0x0100'000C;
constexpr std::uint32_t MachOX86_64All = 3, MachOArm64All = 0;

using enum TObjectKind;
constexpr std::array<TObjectTarget, 17> Targets = {{
    {"x86_64-linux-gnu", Elf, true, false, EmX86_64, 0, false},
    {"i686-linux-gnu", Elf, false, false, Em386, 0, false},
    {"aarch64-linux-gnu", Elf, true, false, EmAarch64, 0, false},
    {"arm-linux-gnueabihf", Elf, false, false, EmArm, ArmEabi5HardFloat, false},
    {"riscv64-linux-gnu", Elf, true, false, EmRiscv, RiscvRvcDoubleFloat, false},
    {"powerpc64le-linux-gnu", Elf, true, false, EmPpc64, Ppc64ElfV2, false},
    {"s390x-linux-gnu", Elf, true, true, EmS390, 0, false},
    {"mips-linux-gnu", Elf, false, true, EmMips, MipsO32Abicalls, false},
    {"mipsel-linux-gnu", Elf, false, false, EmMips, MipsO32Abicalls, false},
    {"x86_64-w64-mingw32", Coff, true, false, CoffAmd64, 0, false},
    {"x86_64-pc-windows-msvc", Coff, true, false, CoffAmd64, 0, false},
    {"i686-w64-mingw32", Coff, false, false, CoffI386, 0, true},
    {"i686-pc-windows-msvc", Coff, false, false, CoffI386, 0, true},
    {"aarch64-w64-mingw32", Coff, true, false, CoffArm64, 0, false},
    {"aarch64-pc-windows-msvc", Coff, true, false, CoffArm64, 0, false},
    {"x86_64-apple-darwin", MachO, true, false, MachOX86_64, MachOX86_64All, true},
    {"aarch64-apple-darwin", MachO, true, false, MachOArm64, MachOArm64All, true},
}};

} // namespace

std::span<const TObjectTarget> ObjectTargets() {
    return Targets;
}

std::string_view HostObjectTarget() {
    // CMake names the machine it builds for (listing/CMakeLists.txt).
    return DBLIST_HOST_OBJECT_TARGET;
}

const TObjectTarget* ObjectTargetNamed(std::string_view name) {
    const std::string_view Name = name.empty() ? HostObjectTarget() : name;
    for (const TObjectTarget& Target : Targets)
        if (!Name.empty() && Target.Name == Name)
            return &Target;
    return nullptr;
}

std::string ObjectTargetNames() {
    std::string Text;
    for (const TObjectTarget& Target : Targets)
        Text += (Text.empty() ? "" : ", ") + std::string(Target.Name);
    return Text;
}

} // namespace dblist

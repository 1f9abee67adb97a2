// A 64-bit Mach-O object: one segment with the section __TEXT,__const (where
// Clang puts constant data) or the one asked for, the platform it is built
// for, and the symbol tables after the section.
#include "ObjectBytes.h"
#include "ObjectText.h"

#include <algorithm>
#include <bit>

namespace dblist {
namespace {

constexpr std::uint32_t HeaderSize = 32, SegmentSize = 72, SectionSize = 80, BuildVersionSize = 24,
                        SymtabSize = 24, DysymtabSize = 80, SymbolSize = 16;
constexpr std::uint32_t CommandsSize =
    SegmentSize + SectionSize + BuildVersionSize + SymtabSize + DysymtabSize;
constexpr std::uint32_t LcSegment64 = 0x19, LcSymtab = 0x2, LcDysymtab = 0xB, LcBuildVersion = 0x32;
// Each symbol may be dead-stripped apart, as Clang's objects allow.
constexpr std::uint32_t SubsectionsViaSymbols = 0x2000;
constexpr std::uint8_t SectionExternal = 0x0F, // N_SECT | N_EXT
    AbsoluteExternal = 0x03;                   // N_ABS | N_EXT
constexpr std::uint32_t PlatformMacOS = 1;

// The oldest macOS each processor runs (x.y.z as xxxx.yy.zz): the linker
// refuses objects for a newer one than the program's.
std::uint32_t OldestMacOS(const TObjectTarget& target) {
    return target.Flags == 0 ? 0x000B'0000 : 0x000A'0600;
}

} // namespace

TObjectText MachOSectionText(const TObjectTarget& target, const TObjectSection& section) {
    const std::size_t Alignment = section.Alignment;
    const std::uint64_t DataAt = TObjectBytes::AlignedUp(HeaderSize + CommandsSize, Alignment);
    const std::uint64_t Size = section.Size;
    const std::uint64_t SymbolsAt = TObjectBytes::AlignedUp(DataAt + Size, 8);
    // "SEGMENT,section"; the command line refuses any other name.
    const std::string Name = section.Name.empty() ? "__TEXT,__const" : section.Name;
    const std::size_t Comma = Name.find(',');
    // The defined externals sorted by name, as Clang writes them.
    std::vector<TObjectSymbol> Sorted = section.Symbols;
    std::sort(Sorted.begin(), Sorted.end(),
              [](const TObjectSymbol& a, const TObjectSymbol& b) { return a.Name < b.Name; });
    const auto Count = static_cast<std::uint32_t>(Sorted.size());
    std::string Strings(1, '\0');
    std::vector<std::uint32_t> NameAt;
    for (const TObjectSymbol& Symbol : Sorted) {
        NameAt.push_back(static_cast<std::uint32_t>(Strings.size()));
        Strings += "_" + Symbol.Name + '\0';
    }
    Strings.append(TObjectBytes::PaddingTo(Strings.size(), 8), '\0');
    const std::uint64_t StringsAt = SymbolsAt + Count * SymbolSize;

    TObjectBytes Out(false, true);
    Out.U32(0xFEED'FACF);
    Out.U32(target.Machine);
    Out.U32(target.Flags);
    Out.U32(1); // MH_OBJECT
    Out.U32(4); // commands
    Out.U32(CommandsSize);
    Out.U32(SubsectionsViaSymbols);
    Out.U32(0);

    Out.U32(LcSegment64);
    Out.U32(SegmentSize + SectionSize);
    Out.Zeros(16); // an object's one segment has no name
    Out.U64(0);
    Out.U64(Size);
    Out.U64(DataAt);
    Out.U64(Size);
    Out.U32(7); // the most protection
    Out.U32(7);
    Out.U32(1); // sections
    Out.U32(0);
    Out.Fixed(Name.substr(Comma + 1), 16);
    Out.Fixed(Name.substr(0, Comma), 16);
    Out.U64(0); // address
    Out.U64(Size);
    Out.U32(DataAt);
    Out.U32(std::countr_zero(Alignment));
    Out.U32(0); // relocations
    Out.U32(0);
    Out.U32(0); // S_REGULAR
    Out.Zeros(12);

    Out.U32(LcBuildVersion);
    Out.U32(BuildVersionSize);
    Out.U32(PlatformMacOS);
    Out.U32(OldestMacOS(target));
    Out.U32(0); // SDK
    Out.U32(0); // tools

    Out.U32(LcSymtab);
    Out.U32(SymtabSize);
    Out.U32(SymbolsAt);
    Out.U32(Count);
    Out.U32(StringsAt);
    Out.U32(Strings.size());

    // No local symbols, the defined externals, no undefined ones.
    Out.U32(LcDysymtab);
    Out.U32(DysymtabSize);
    Out.U32(0);
    Out.U32(0);
    Out.U32(0);
    Out.U32(Count);
    Out.U32(Count);
    Out.U32(0);
    Out.Zeros(DysymtabSize - 32);
    Out.PadTo(Alignment);

    TObjectBytes End(false, true);
    End.Zeros(SymbolsAt - (DataAt + Size));
    for (std::uint32_t At = 0; At < Count; ++At) {
        End.U32(NameAt[At]);
        End.U8(Sorted[At].Absolute ? AbsoluteExternal : SectionExternal);
        End.U8(Sorted[At].Absolute ? 0 : 1); // the section
        End.U16(0);
        End.U64(Sorted[At].Value);
    }
    End.Bytes(Strings);
    return {Out.Take(), End.Take()};
}

} // namespace dblist

// A relocatable ELF object, 32 or 64 bits, either byte order. The headers
// and tables come first, then the section, so that its bytes are streamed
// into the file's end.
#include "ObjectBytes.h"
#include "ObjectText.h"

namespace dblist {
namespace {

// Section indexes, in the order the headers are written.
enum : std::uint32_t { NoSection, DataSection, StackNote, SymbolTable, StringTable, SectionNames };
// SectionNames must stay the last of the enum, as the count is taken from it.
constexpr std::uint32_t SectionCount = SectionNames + 1;

constexpr std::uint32_t ShtProgbits = 1, ShtSymtab = 2, ShtStrtab = 3;
// Allocated but neither writable nor executable: the data is loaded read-only.
constexpr std::uint64_t ShfAlloc = 2;
// The binding is in the upper four bits, 1 for global, and the type in the lower, 1 for an object
// and 0 for none.
constexpr std::uint8_t StbGlobalSttObject = 0x11, StbGlobalSttNotype = 0x10;
// Marks a value that is a plain number, which the linker does not move with a section.
constexpr std::uint16_t ShnAbs = 0xFFF1;

// Bytes each record takes in the file. They must match what the header code, WriteSectionHeader
// and WriteSymbol put out, because offsets are computed from them.
struct TElfSizes {
    std::size_t Header, SectionHeader, Symbol, Word;
};
constexpr TElfSizes Elf32{52, 40, 16, 4}, Elf64{64, 64, 24, 8};

// Names in a string table, each at the offset it was added at.
class TStringTable {
  public:
    std::uint32_t Add(std::string_view name) {
        const auto At = static_cast<std::uint32_t>(Text.size());
        Text += name;
        Text += '\0';
        return At;
    }
    const std::string& Bytes() const { return Text; }

  private:
    // Starts with a NUL so that offset 0 is the empty name, which the null section and null symbol
    // use. The first name added is at 1: ".rodata" there puts the next at 9.
    std::string Text = std::string(1, '\0');
};

// The defaults make an empty initializer the all-zero header that index 0 needs.
struct TSectionHeader {
    std::uint32_t Name = 0, Type = 0;
    std::uint64_t Flags = 0, Offset = 0, Size = 0;
    std::uint32_t Link = 0, Info = 0;
    std::uint64_t Alignment = 0, EntrySize = 0;
};

// Four 32-bit fields and six words: 16 + 24 = 40 bytes in the 32-bit class, 16 + 48 = 64 in the
// other.
void WriteSectionHeader(TObjectBytes& out, const TSectionHeader& header) {
    out.U32(header.Name);
    out.U32(header.Type);
    out.Word(header.Flags);
    out.Word(0); // address
    out.Word(header.Offset);
    out.Word(header.Size);
    out.U32(header.Link);
    out.U32(header.Info);
    out.Word(header.Alignment);
    out.Word(header.EntrySize);
}

void WriteSymbol(TObjectBytes& out, bool is64Bit, std::uint32_t name, const TObjectSymbol& symbol) {
    const std::uint8_t Info = symbol.IsObject ? StbGlobalSttObject : StbGlobalSttNotype;
    const std::uint16_t Section = symbol.Absolute ? ShnAbs : std::uint16_t{DataSection};
    out.U32(name);
    // The classes order the fields differently, not only in width: the 64-bit one has the small
    // fields first, so that value and size fall on multiples of 8.
    if (is64Bit) {
        out.U8(Info);
        out.U8(0); // default visibility
        out.U16(Section);
        out.U64(symbol.Value);
        out.U64(symbol.Size);
    } else {
        out.U32(symbol.Value);
        out.U32(symbol.Size);
        out.U8(Info);
        out.U8(0);
        out.U16(Section);
    }
}

} // namespace

// Fixes every offset before writing a byte, since the headers at the front point at what follows.
// The writes below must then keep to the computed order and sizes. The section's alignment must
// not be 0, as the padding is a remainder by it.
TObjectText ElfSectionText(const TObjectTarget& target, const TObjectSection& section) {
    const TElfSizes& Sizes = target.Is64Bit ? Elf64 : Elf32;
    TStringTable Names, Symbols;
    const std::uint32_t DataName = Names.Add(section.Name.empty() ? ".rodata" : section.Name),
                        NoteName = Names.Add(".note.GNU-stack"), SymtabName = Names.Add(".symtab"),
                        StrtabName = Names.Add(".strtab"), ShstrtabName = Names.Add(".shstrtab");
    // Parallel to section.Symbols: the same index gives a symbol and the offset of its name.
    std::vector<std::uint32_t> SymbolNames;
    for (const TObjectSymbol& Symbol : section.Symbols)
        SymbolNames.push_back(Symbols.Add(Symbol.Name));

    // The layout: header, section headers, symbols, the two string tables,
    // then the section at its alignment.
    const std::uint64_t SectionHeaders = Sizes.Header;
    const std::uint64_t SymbolsAt =
        TObjectBytes::AlignedUp(SectionHeaders + SectionCount * Sizes.SectionHeader, Sizes.Word);
    // One more than the symbols given, for the null symbol at index 0.
    const std::uint64_t SymbolsSize = (1 + section.Symbols.size()) * Sizes.Symbol;
    const std::uint64_t SymbolNamesAt = SymbolsAt + SymbolsSize;
    const std::uint64_t SectionNamesAt = SymbolNamesAt + Symbols.Bytes().size();
    const std::size_t SectionAlignment = section.Alignment;
    // With 64 bits, one symbol "data", the default section name and alignment 16: symbols at 448,
    // their names at 496, section names at 502, ending at 553, so the data is at 560.
    const std::uint64_t DataAt =
        TObjectBytes::AlignedUp(SectionNamesAt + Names.Bytes().size(), SectionAlignment);

    TObjectBytes Out(target.BigEndian, target.Is64Bit);
    // Two literals, because in one the E would be read as a further digit of the hexadecimal
    // escape.
    Out.Bytes("\x7F"
              "ELF");
    Out.U8(target.Is64Bit ? 2 : 1);
    Out.U8(target.BigEndian ? 2 : 1);
    Out.U8(1);    // version
    // Fills the identification to its 16 bytes: 4 + 3 + 9.
    Out.Zeros(9); // System V ABI, version 0, padding
    Out.U16(1);   // ET_REL
    Out.U16(target.Machine);
    Out.U32(1);  // version
    Out.Word(0); // entry
    Out.Word(0); // program headers
    Out.Word(SectionHeaders);
    Out.U32(target.Flags);
    Out.U16(Sizes.Header);
    Out.U16(0); // program header size
    Out.U16(0); // program headers
    Out.U16(Sizes.SectionHeader);
    Out.U16(SectionCount);
    Out.U16(SectionNames);

    // Headers go out in the order of the enum, whose values are used as section indexes in Link,
    // in the symbols and in the file header.
    WriteSectionHeader(Out, {});
    WriteSectionHeader(Out, {.Name = DataName,
                             .Type = ShtProgbits,
                             .Flags = ShfAlloc,
                             .Offset = DataAt,
                             .Size = section.Size,
                             .Alignment = SectionAlignment});
    // Without it the linker makes the program's stack executable.
    WriteSectionHeader(Out,
                       {.Name = NoteName, .Type = ShtProgbits, .Offset = DataAt, .Alignment = 1});
    // Link names the table that holds the symbols' names. Info can be 1 because each symbol after
    // the null one is written as global; a local one would have to come before them and raise it.
    WriteSectionHeader(Out, {.Name = SymtabName,
                             .Type = ShtSymtab,
                             .Offset = SymbolsAt,
                             .Size = SymbolsSize,
                             .Link = StringTable,
                             .Info = 1, // the first global symbol
                             .Alignment = Sizes.Word,
                             .EntrySize = Sizes.Symbol});
    WriteSectionHeader(Out, {.Name = StrtabName,
                             .Type = ShtStrtab,
                             .Offset = SymbolNamesAt,
                             .Size = Symbols.Bytes().size(),
                             .Alignment = 1});
    WriteSectionHeader(Out, {.Name = ShstrtabName,
                             .Type = ShtStrtab,
                             .Offset = SectionNamesAt,
                             .Size = Names.Bytes().size(),
                             .Alignment = 1});

    // Repeats the rounding that gave SymbolsAt, so that the table begins where its header says.
    Out.PadTo(Sizes.Word);
    Out.Zeros(Sizes.Symbol);
    for (std::size_t At = 0; At < section.Symbols.size(); ++At)
        WriteSymbol(Out, target.Is64Bit, SymbolNames[At], section.Symbols[At]);
    // The symbols' names go before the sections' names, as SymbolNamesAt and SectionNamesAt
    // assume.
    Out.Bytes(Symbols.Bytes());
    Out.Bytes(Names.Bytes());
    // Brings the text's size to DataAt, so the section's bytes can follow it directly.
    Out.PadTo(SectionAlignment);
    // The second text is empty: nothing comes after the data.
    return {Out.Take(), std::string()};
}

} // namespace dblist

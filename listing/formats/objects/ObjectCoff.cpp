// A COFF object as MinGW's ld, lld-link and link.exe read it: one section
// (.rdata, or the one asked for), its symbol table and string table after
// it.
#include "ObjectBytes.h"
#include "ObjectText.h"

#include <bit>

namespace dblist {
namespace {

constexpr std::size_t FileHeaderSize = 20, SectionHeaderSize = 40, SymbolSize = 18;
constexpr std::uint32_t InitializedData = 0x0000'0040, MemoryRead = 0x4000'0000;
constexpr std::uint8_t ClassExternal = 2, ClassStatic = 3;
constexpr std::int16_t AbsoluteSection = -1;

// IMAGE_SCN_ALIGN_nBYTES: log2(n) + 1 in bits 20 to 23, up to 8192.
std::uint32_t AlignmentFlag(std::size_t alignment) {
    return static_cast<std::uint32_t>(std::countr_zero(alignment) + 1) << 20;
}

class TSymbolTable {
  public:
    explicit TSymbolTable(TObjectBytes& out) : Out(out) {}

    void Add(std::string_view name, std::uint32_t value, std::int16_t section,
             std::uint8_t storageClass, std::uint8_t auxiliaries = 0) {
        // Names of more than 8 bytes are in the string table, after its size.
        if (name.size() <= 8) {
            Out.Fixed(name, 8);
        } else {
            Out.U32(0);
            Out.U32(AddString(name));
        }
        Out.U32(value);
        Out.U16(static_cast<std::uint16_t>(section));
        Out.U16(0); // not a function
        Out.U8(storageClass);
        Out.U8(auxiliaries);
        Count += 1 + auxiliaries;
    }

    // A name in the string table, which a section's name of more than 8
    // bytes is read from as "/OFFSET".
    std::uint32_t AddString(std::string_view name) {
        const auto At = static_cast<std::uint32_t>(4 + Strings.size());
        Strings += name;
        Strings += '\0';
        return At;
    }

    std::uint32_t Size() const { return Count; }
    void WriteStrings() {
        Out.U32(4 + Strings.size());
        Out.Bytes(Strings);
    }

  private:
    TObjectBytes& Out;
    std::string Strings;
    std::uint32_t Count = 0;
};

} // namespace

TObjectText CoffSectionText(const TObjectTarget& target, const TObjectSection& section) {
    const std::uint64_t DataAt = FileHeaderSize + SectionHeaderSize;
    const std::uint64_t SectionSize = section.Size;
    const std::uint64_t SymbolsAt = DataAt + SectionSize;
    const std::string Prefix = target.Underscore ? "_" : "";
    const std::string Name = section.Name.empty() ? ".rdata" : section.Name;

    TObjectBytes End(false, false);
    TSymbolTable Symbols(End);
    const std::string NameField =
        Name.size() <= 8 ? Name : "/" + std::to_string(Symbols.AddString(Name));
    // The section's symbol and its length, as compilers write them.
    Symbols.Add(Name, 0, 1, ClassStatic, 1);
    End.U32(SectionSize);
    End.Zeros(SymbolSize - 4);
    // i386: the object holds no code and no exception handlers, so that a
    // program linked /SAFESEH takes it.
    if (target.Machine == 0x014C)
        Symbols.Add("@feat.00", 1, AbsoluteSection, ClassStatic);
    for (const TObjectSymbol& Symbol : section.Symbols)
        Symbols.Add(Prefix + Symbol.Name, static_cast<std::uint32_t>(Symbol.Value),
                    Symbol.Absolute ? AbsoluteSection : std::int16_t{1}, ClassExternal);
    Symbols.WriteStrings();

    TObjectBytes Out(false, false);
    Out.U16(target.Machine);
    Out.U16(1); // sections
    Out.U32(0); // no date: the same source gives the same bytes
    Out.U32(SymbolsAt);
    Out.U32(Symbols.Size());
    Out.U16(0); // optional header
    Out.U16(0); // characteristics
    Out.Fixed(NameField, 8);
    Out.U32(0); // virtual size
    Out.U32(0); // virtual address
    Out.U32(SectionSize);
    Out.U32(DataAt);
    Out.U32(0); // relocations
    Out.U32(0); // line numbers
    Out.U16(0);
    Out.U16(0);
    Out.U32(InitializedData | MemoryRead | AlignmentFlag(section.Alignment));
    return {Out.Take(), End.Take()};
}

} // namespace dblist

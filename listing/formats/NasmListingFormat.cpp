// A module for NASM and YASM: the data in a read-only section of whichever
// object format they write, or in the section asked for, under a global
// label, with its end and its length after it (on ELF, with their type and
// size). The data is 64-bit numbers, little-endian as x86 is, where lines
// hold whole ones.
#include "DataLayout.h"
#include "FormatInputs.h"
#include "LineListingFormat.h"
#include "ListingHeader.h"
#include "ModuleText.h"

#include <array>
#include <vector>

namespace dblist {
namespace {

// Each output format the module assembles for: the section for read-only
// data (on Mach-O named in full, as YASM puts ".rodata" in the writable
// __DATA segment), the attributes of a section of another name, and
// whether C symbols there begin with '_'.
enum class TObjectFamily { Elf, Coff, MachO };
struct TObjectFormat {
    const char* Name;
    const char* Section;
    TObjectFamily Family;
    bool Underscore;
};
constexpr std::array<TObjectFormat, 7> ObjectFormats = {{
    {"elf64", ".rodata", TObjectFamily::Elf, false},
    {"elf32", ".rodata", TObjectFamily::Elf, false},
    {"elfx32", ".rodata", TObjectFamily::Elf, false},
    {"win64", ".rdata rdata", TObjectFamily::Coff, false},
    {"win32", ".rdata rdata", TObjectFamily::Coff, true},
    {"macho64", "__TEXT,__const", TObjectFamily::MachO, true},
    {"macho32", "__TEXT,__const", TObjectFamily::MachO, true},
}};

// Defined on ELF only, where the symbols' type and size, known after the
// data, are given at the end.
std::string ElfMark(const std::string& name) {
    return name + "_elf";
}

// The section line of an object format: its own read-only section, or the
// one asked for, read-only as NASM and YASM spell it there; a Mach-O
// section is named with its segment, which a name without a comma lacks.
std::string SectionLine(const TObjectFormat& object, const std::string& section,
                        const std::string& alignment) {
    if (section.empty())
        return "section " + std::string(object.Section) + alignment;
    switch (object.Family) {
    case TObjectFamily::Elf:
        return "section " + section + " progbits alloc noexec nowrite" + alignment;
    case TObjectFamily::Coff:
        return "section " + section + " rdata" + alignment;
    case TObjectFamily::MachO:
        break;
    }
    if (section.find(',') == std::string::npos)
        return "%error \"" + section +
               ": a Mach-O section is named SEGMENT,section, such as __TEXT," + section + "\"\r\n";
    return "section " + section + alignment;
}

std::string Start(const TFormatInputs& inputs, const TDataSymbols& symbols) {
    const std::string& Name = inputs.DataName;
    const std::string Alignment =
        " align=" + std::to_string(ModuleSectionAlignment(inputs.Choice)) + "\r\n";
    const std::vector<std::string> Globals = DefinedNames(symbols);
    std::string Text = ListingHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
                       "; C: " + CDeclarations(Name, inputs.Choice, inputs.Total) + "\r\n";
    std::string Names;
    for (const TObjectFormat& Object : ObjectFormats) {
        Text += std::string(&Object == &ObjectFormats[0] ? "%ifidn" : "%elifidn") +
                " __OUTPUT_FORMAT__, " + Object.Name + "\r\n";
        // An ELF object without this note would make the program's stack
        // executable.
        if (Object.Family == TObjectFamily::Elf)
            Text += "section .note.GNU-stack noalloc noexec nowrite progbits\r\n%define " +
                    ElfMark(Name) + "\r\n";
        if (Object.Underscore)
            for (const std::string& Global : Globals)
                Text += "%define " + Global + " _" + Global + "\r\n";
        Text += SectionLine(Object, inputs.Choice.Section, Alignment);
        Names += std::string(&Object == &ObjectFormats[0] ? "" : ", ") + Object.Name;
    }
    Text += "%else\r\n%error \"" + Name + ": assemble as " + Names + "\"\r\n%endif\r\n";
    std::string Global = "global ";
    for (const std::string& Each : Globals)
        Global += (&Each == &Globals[0] ? "" : ", ") + Each;
    return Text + Global + "\r\n" + Name + ":\r\n" +
           (symbols.BinaryStart.empty() ? "" : symbols.BinaryStart + ":\r\n");
}

// A shared library's data symbols need their type and size on ELF: without
// them the linker cannot copy the data into a program that reads it. Nor
// can it copy a symbol of size 0: an empty source gets a single 0, its
// length 0, as in C, unless the zero after the data is that byte.
std::string End(const TDataSymbols& symbols, const TFormatChoice& choice, std::int64_t total) {
    const bool Zero = choice.Zero, Wide = WideLength(choice, total);
    const std::string& Name = symbols.Data;
    const std::string Size = total == 0 ? "1" : std::to_string(total);
    std::string Text = symbols.End + ":\r\n";
    if (!symbols.BinaryEnd.empty())
        Text += symbols.BinaryEnd + ":\r\n";
    if (Zero || total == 0)
        Text += "db 0\r\n";
    Text += (Wide ? "align 8, db 0\r\n" : "align 4, db 0\r\n") + symbols.Length +
            (Wide ? ": dq " : ": dd ") + std::to_string(total) + "\r\n";
    if (!symbols.BinarySize.empty())
        Text += symbols.BinarySize + " equ " + std::to_string(total) + "\r\n";
    return Text + "%ifdef " + ElfMark(Name) + "\r\nglobal " + Name + ":data " + Size + ", " +
           symbols.Length + (Wide ? ":data 8" : ":data 4") + "\r\n%endif\r\n";
}

// Words as dw, dd or dq numbers, in x86's order whatever order made them.
TLineSpelling NasmWordLines(const TFormatChoice& choice) {
    TLineSpelling Spelling = NasmQuadLines;
    Spelling.FirstLineStart = Spelling.LineStart = choice.WordBytes == 2   ? "dw "
                                                   : choice.WordBytes == 4 ? "dd "
                                                                           : "dq ";
    Spelling.EntryBytes = choice.WordBytes;
    Spelling.BigEndian = choice.BigEndian;
    Spelling.Tail = nullptr;
    return Spelling;
}

} // namespace

TListingFormat NasmListingFormat(const TFormatInputs& inputs) {
    const TDataSymbols Symbols = DataSymbols(inputs);
    const TFormatChoice Choice = inputs.Choice;
    const std::size_t Columns = Choice.ColumnsOrDefault();
    const TLineSpelling Lines = Choice.WordBytes > 1              ? NasmWordLines(Choice)
                                : ModuleLinesHoldNumbers(Columns) ? NasmQuadLines
                                                                  : NasmByteLines;
    TListingFormat Format =
        LineListingFormat(Start(inputs, Symbols), Lines, Columns, inputs.Writing,
                          [Symbols, Choice](std::int64_t total) {
                              return End(Symbols, Choice, PaddedTotal(Choice, total));
                          });
    RefuseSplitWords(Format, Choice, inputs.Total, inputs.SourceName);
    return Format;
}

} // namespace dblist

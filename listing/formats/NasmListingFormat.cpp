// A module for NASM and YASM: the data in a read-only section of whichever
// object format they write, under a global label, with its length after it
// (on ELF, both with their type and size). The data is 64-bit numbers,
// little-endian as x86 is, where lines hold whole ones.
#include "FormatInputs.h"
#include "LineListingFormat.h"
#include "ListingHeader.h"
#include "ModuleText.h"

#include <array>

namespace dblist {
namespace {

// Each output format the module assembles for: the section for read-only
// data (on Mach-O named in full, as YASM puts ".rodata" in the writable
// __DATA segment), and whether C symbols there begin with '_'.
struct TObjectFormat {
    const char* Name;
    const char* Section;
    bool Underscore;
};
constexpr std::array<TObjectFormat, 7> ObjectFormats = {{
    {"elf64", ".rodata", false},
    {"elf32", ".rodata", false},
    {"elfx32", ".rodata", false},
    {"win64", ".rdata rdata", false},
    {"win32", ".rdata rdata", true},
    {"macho64", "__TEXT,__const", true},
    {"macho32", "__TEXT,__const", true},
}};

// Defined on ELF only, where the symbols' type and size, known after the
// data, are given at the end.
std::string ElfMark(const std::string& name) {
    return name + "_elf";
}

std::string Start(const TFormatInputs& inputs) {
    const std::string& Name = inputs.DataName;
    const std::string Alignment =
        " align=" + std::to_string(ModuleSectionAlignment(inputs.Choice)) + "\r\n";
    std::string Text = ListingHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
                       "; C: " + CDeclarations(Name) + "\r\n";
    std::string Names;
    for (const TObjectFormat& Object : ObjectFormats) {
        Text += std::string(&Object == &ObjectFormats[0] ? "%ifidn" : "%elifidn") +
                " __OUTPUT_FORMAT__, " + Object.Name + "\r\n";
        // An ELF object without this note would make the program's stack
        // executable.
        if (std::string_view(Object.Name).starts_with("elf"))
            Text += "section .note.GNU-stack noalloc noexec nowrite progbits\r\n%define " +
                    ElfMark(Name) + "\r\n";
        if (Object.Underscore)
            Text += "%define " + Name + " _" + Name + "\r\n%define " + Name + "_len _" + Name +
                    "_len\r\n";
        Text += "section " + std::string(Object.Section) + Alignment;
        Names += std::string(&Object == &ObjectFormats[0] ? "" : ", ") + Object.Name;
    }
    Text += "%else\r\n%error \"" + Name + ": assemble as " + Names + "\"\r\n%endif\r\n";
    return Text + "global " + Name + ", " + Name + "_len\r\n" + Name + ":\r\n";
}

// A shared library's data symbols need their type and size on ELF: without
// them the linker cannot copy the data into a program that reads it. Nor
// can it copy a symbol of size 0: an empty source gets a single 0, its
// length 0, as in C.
std::string End(const std::string& name, std::int64_t total) {
    const std::string Size = total == 0 ? "1" : std::to_string(total);
    return (total == 0 ? "db 0\r\n" : "") + std::string("align 4, db 0\r\n") + name + "_len: dd " +
           std::to_string(total) + "\r\n%ifdef " + ElfMark(name) + "\r\nglobal " + name + ":data " +
           Size + ", " + name + "_len:data 4\r\n%endif\r\n";
}

} // namespace

TListingFormat NasmListingFormat(const TFormatInputs& inputs) {
    const std::string Name = inputs.DataName;
    const std::size_t Columns = inputs.Choice.ColumnsOrDefault();
    return LineListingFormat(
        Start(inputs), ModuleLinesHoldNumbers(Columns) ? NasmQuadLines : NasmByteLines, Columns,
        inputs.Writing, [Name](std::int64_t total) { return End(Name, total); });
}

} // namespace dblist

// A module for MASM (ml, ml64, llvm-ml) in 32 and 64 bits: the data in an
// aligned segment of its own under a public name, with its length after it.
// The data is 64-bit numbers, little-endian as x86 is, where lines hold
// whole ones.
#include "FormatInputs.h"
#include "LineListingFormat.h"
#include "ListingHeader.h"
#include "ModuleText.h"

namespace dblist {
namespace {

// 32-bit C symbols begin with '_'. The names are spelled so rather than
// through ".model flat, C", which llvm-ml does not apply to data. ml64 and
// llvm-ml -m64 know RAX as a register.
std::string Start(const TFormatInputs& inputs) {
    const std::string& Name = inputs.DataName;
    return ListingHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
           "; C: " + CDeclarations(Name) +
           "\r\n"
           "IFNDEF RAX\r\n"
           ".386\r\n"
           ".model flat\r\n" +
           Name + " TEXTEQU <_" + Name + ">\r\n" + Name + "_len TEXTEQU <_" + Name +
           "_len>\r\n"
           "ENDIF\r\n"
           "PUBLIC " +
           Name + ", " + Name +
           "_len\r\n"
           "CONST SEGMENT ALIGN(" +
           std::to_string(ModuleSectionAlignment(inputs.Choice)) + ")\r\n";
}

// After the lines: the length, aligned for C; an empty source gets the
// label alone, as the name begins the first line.
std::string End(const std::string& name, std::int64_t total) {
    return (total == 0 ? name + ":\r\n" : std::string()) + "ALIGN 4\r\n" + name + "_len DD " +
           std::to_string(total) + "\r\nCONST ENDS\r\nEND\r\n";
}

} // namespace

TListingFormat MasmListingFormat(const TFormatInputs& inputs) {
    const std::string Name = inputs.DataName;
    const std::size_t Columns = inputs.Choice.ColumnsOrDefault();
    // The name begins the first line, whichever spelling it has.
    const std::string NumbersStart = Name + " DQ ", BytesStart = Name + " DB ";
    TLineSpelling Bytes = ModuleLines;
    Bytes.FirstLineStart = BytesStart;
    TLineSpelling Numbers = MasmQuadLines;
    Numbers.FirstLineStart = NumbersStart;
    Numbers.Tail = &Bytes;
    return LineListingFormat(Start(inputs), ModuleLinesHoldNumbers(Columns) ? Numbers : Bytes,
                             Columns, inputs.Writing,
                             [Name](std::int64_t total) { return End(Name, total); });
}

} // namespace dblist

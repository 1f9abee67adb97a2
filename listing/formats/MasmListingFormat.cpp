// A module for MASM (ml, ml64, llvm-ml) in 32 and 64 bits: the data in an
// aligned segment of its own, or of the name asked for, under a public
// name, with its end and its length after it. The data is 64-bit numbers,
// little-endian as x86 is, where lines hold whole ones.
#include "DataLayout.h"
#include "FormatInputs.h"
#include "LineListingFormat.h"
#include "ListingHeader.h"
#include "ModuleText.h"

#include <vector>

namespace dblist {
namespace {

std::string SegmentName(const TFormatChoice& choice) {
    return choice.Section.empty() ? std::string("CONST") : choice.Section;
}

// 32-bit C symbols begin with '_'. The names are spelled so rather than
// through ".model flat, C", which llvm-ml does not apply to data. ml64 and
// llvm-ml -m64 know RAX as a register.
std::string Start(const TFormatInputs& inputs, const TDataSymbols& symbols) {
    const std::vector<std::string> Names = DefinedNames(symbols);
    std::string Text = ListingHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
                       "; C: " + CDeclarations(inputs.DataName, inputs.Choice, inputs.Total) +
                       "\r\n"
                       "IFNDEF RAX\r\n"
                       ".386\r\n"
                       ".model flat\r\n";
    for (const std::string& Name : Names)
        Text += Name + " TEXTEQU <_" + Name + ">\r\n";
    Text += "ENDIF\r\nPUBLIC ";
    for (const std::string& Name : Names)
        Text += (&Name == &Names[0] ? "" : ", ") + Name;
    Text += "\r\n" + SegmentName(inputs.Choice) + " SEGMENT ALIGN(" +
            std::to_string(ModuleSectionAlignment(inputs.Choice)) + ")\r\n";
    // objcopy's name of the start is a label beside the data's, which then
    // begins no line.
    return Text + (symbols.BinaryStart.empty()
                       ? ""
                       : symbols.Data + ":\r\n" + symbols.BinaryStart + ":\r\n");
}

// After the lines: the end, the zero if asked, the length, aligned for C;
// an empty source gets the label alone, as the name begins the first line.
// The size objcopy gives is an absolute symbol, which ml makes public and
// llvm-ml keeps to the module.
std::string End(const TDataSymbols& symbols, const TFormatChoice& choice, std::int64_t total) {
    std::string Text =
        total == 0 && symbols.BinaryStart.empty() ? symbols.Data + ":\r\n" : std::string();
    Text += symbols.End + ":\r\n";
    if (!symbols.BinaryEnd.empty())
        Text += symbols.BinaryEnd + ":\r\n";
    if (choice.Zero)
        Text += "DB 000h\r\n";
    const bool Wide = WideLength(choice, total);
    Text += (Wide ? "ALIGN 8\r\n" : "ALIGN 4\r\n") + symbols.Length + (Wide ? " DQ " : " DD ") +
            std::to_string(total) + "\r\n";
    if (!symbols.BinarySize.empty())
        Text += symbols.BinarySize + " EQU " + std::to_string(total) + "\r\n";
    return Text + SegmentName(choice) + " ENDS\r\nEND\r\n";
}

} // namespace

TListingFormat MasmListingFormat(const TFormatInputs& inputs) {
    const std::string Name = inputs.DataName;
    const TDataSymbols Symbols = DataSymbols(inputs);
    const TFormatChoice Choice = inputs.Choice;
    const std::size_t Columns = Choice.ColumnsOrDefault();
    // The name begins the first line, whichever spelling it has.
    const std::string NumbersStart = Name + " DQ ", BytesStart = Name + " DB ";
    const bool NameBeginsLine = Symbols.BinaryStart.empty();
    TLineSpelling Bytes = ModuleLines;
    if (NameBeginsLine)
        Bytes.FirstLineStart = BytesStart;
    TLineSpelling Numbers = MasmQuadLines;
    if (NameBeginsLine)
        Numbers.FirstLineStart = NumbersStart;
    Numbers.Tail = &Bytes;
    // Words as DW, DD or DQ numbers, in x86's order whatever order made them.
    const std::string Directive = Choice.WordBytes == 2   ? "DW "
                                  : Choice.WordBytes == 4 ? "DD "
                                                          : "DQ ";
    const std::string WordsStart = Name + " " + Directive;
    TLineSpelling Words = MasmQuadLines;
    Words.LineStart = Directive;
    Words.FirstLineStart = NameBeginsLine ? std::string_view(WordsStart) : Words.LineStart;
    Words.EntryBytes = Choice.WordBytes;
    Words.BigEndian = Choice.BigEndian;
    Words.Tail = nullptr;
    TListingFormat Format =
        LineListingFormat(Start(inputs, Symbols),
                          Choice.WordBytes > 1              ? Words
                          : ModuleLinesHoldNumbers(Columns) ? Numbers
                                                            : Bytes,
                          Columns, inputs.Writing, [Symbols, Choice](std::int64_t total) {
                              return End(Symbols, Choice, PaddedTotal(Choice, total));
                          });
    RefuseSplitWords(Format, Choice, inputs.Total, inputs.SourceName);
    return Format;
}

} // namespace dblist

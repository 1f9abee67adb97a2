// A module for GNU as on ELF targets: the data in .rodata, or in the
// section asked for, under a global object symbol with its size, its end
// and its length after it. The spellings are those every ELF target takes:
// /* */ comments, "%" before types ('@' begins a comment on ARM), .balign.
// The data is strings of octal escapes, bytes alike on every target's byte
// order.
#include "DataLayout.h"
#include "FormatInputs.h"
#include "HeaderComment.h"
#include "LineListingFormat.h"
#include "ModuleText.h"

#include <utility>

namespace dblist {
namespace {

std::string Global(const std::string& name) {
    return "\t.globl " + name + "\n";
}

std::string Start(const TFormatInputs& inputs) {
    const std::string& Name = inputs.DataName;
    const std::string& Section = inputs.Choice.Section;
    return BlockCommentHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
           "/* C: " + CDeclarations(Name, inputs.Choice, inputs.Total) +
           " */\n"
           // Without this note the program's stack would be executable.
           "\t.section .note.GNU-stack,\"\",%progbits\n" +
           (Section.empty() ? std::string("\t.section .rodata\n")
                            : "\t.section " + Section + ",\"a\",%progbits\n") +
           "\t.balign " + std::to_string(ModuleSectionAlignment(inputs.Choice)) + "\n" +
           Global(Name) + "\t.type " + Name + ", %object\n" + Name + ":\n";
}

// The linker copies no symbol of size 0 into a program that reads it from
// a shared library: an empty source gets a single 0, its length 0, as in C,
// unless the zero after the data is that byte.
std::string End(const TDataSymbols& symbols, const TFormatChoice& choice, std::int64_t total) {
    const bool Wide = WideLength(choice, total);
    const std::string& Name = symbols.Data;
    const std::string& Length = symbols.Length;
    std::string Text = Global(symbols.End) + symbols.End + ":\n";
    if (choice.Zero || total == 0)
        Text += "\t.byte 0\n";
    Text += "\t.size " + Name + ", " + (total == 0 ? std::string("1") : std::to_string(total)) +
            "\n" + (Wide ? "\t.balign 8\n" : "\t.balign 4\n") + Global(Length) + "\t.type " +
            Length + ", %object\n\t.size " + Length + (Wide ? ", 8\n" : ", 4\n") + Length +
            (Wide ? ":\n\t.quad " : ":\n\t.long ") + std::to_string(total) + "\n";
    // objcopy's names: two at the data's places, and an absolute one whose
    // value is the length.
    if (!symbols.BinarySize.empty())
        for (const auto& [Alias, Value] :
             {std::pair{symbols.BinaryStart, Name}, std::pair{symbols.BinaryEnd, symbols.End},
              std::pair{symbols.BinarySize, std::to_string(total)}})
            Text += Global(Alias) + "\t.set " + Alias + ", " + Value + "\n";
    return Text;
}

// Words as numbers of their own size, which GNU as stores in the target's
// order: the program reads the same numbers on every target.
TLineSpelling GasWordLines(const TFormatChoice& choice) {
    TLineSpelling Spelling{};
    Spelling.FirstLineStart = Spelling.LineStart = choice.WordBytes == 2   ? "\t.2byte "
                                                   : choice.WordBytes == 4 ? "\t.4byte "
                                                                           : "\t.8byte ";
    Spelling.EntryPrefix = "0x";
    Spelling.Separator = ",";
    Spelling.LineEnd = "\n";
    Spelling.UpperCase = false;
    Spelling.EntryBytes = choice.WordBytes;
    Spelling.BigEndian = choice.BigEndian;
    return Spelling;
}

} // namespace

TListingFormat GasListingFormat(const TFormatInputs& inputs) {
    const TDataSymbols Symbols = DataSymbols(inputs);
    const TFormatChoice Choice = inputs.Choice;
    TListingFormat Format = LineListingFormat(
        Start(inputs), Choice.WordBytes > 1 ? GasWordLines(Choice) : GasLines,
        Choice.ColumnsOrDefault(), inputs.Writing, [Symbols, Choice](std::int64_t total) {
            return End(Symbols, Choice, PaddedTotal(Choice, total));
        });
    RefuseSplitWords(Format, Choice, inputs.Total, inputs.SourceName);
    return Format;
}

} // namespace dblist

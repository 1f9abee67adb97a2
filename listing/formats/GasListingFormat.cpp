// A module for GNU as on ELF targets: the data in .rodata under a global
// object symbol with its size, and its length after it. The spellings are
// those every ELF target takes: /* */ comments, "%" before types ('@' begins
// a comment on ARM), .balign. The data is strings of octal escapes, bytes
// alike on every target's byte order.
#include "FormatInputs.h"
#include "HeaderComment.h"
#include "LineListingFormat.h"
#include "ModuleText.h"

namespace dblist {
namespace {

std::string Start(const TFormatInputs& inputs) {
    const std::string& Name = inputs.DataName;
    return BlockCommentHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
           "/* C: " + CDeclarations(Name) +
           " */\n"
           // Without this note the program's stack would be executable.
           "\t.section .note.GNU-stack,\"\",%progbits\n"
           "\t.section .rodata\n"
           "\t.balign " +
           std::to_string(ModuleSectionAlignment(inputs.Choice)) + "\n\t.globl " + Name +
           "\n\t.type " + Name + ", %object\n" + Name + ":\n";
}

// The linker copies no symbol of size 0 into a program that reads it from
// a shared library: an empty source gets a single 0, its length 0, as in C.
std::string End(const std::string& name, std::int64_t total) {
    const std::string Length = name + "_len";
    return (total == 0 ? "\t.byte 0\n\t.size " + name + ", 1"
                       : "\t.size " + name + ", " + std::to_string(total)) +
           "\n"
           "\t.balign 4\n"
           "\t.globl " +
           Length + "\n\t.type " + Length + ", %object\n\t.size " + Length + ", 4\n" + Length +
           ":\n\t.long " + std::to_string(total) + "\n";
}

} // namespace

TListingFormat GasListingFormat(const TFormatInputs& inputs) {
    const std::string Name = inputs.DataName;
    return LineListingFormat(Start(inputs), GasLines, inputs.Choice.ColumnsOrDefault(),
                             inputs.Writing,
                             [Name](std::int64_t total) { return End(Name, total); });
}

} // namespace dblist

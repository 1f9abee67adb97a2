// A source for z80asm: the data under a label where the including source
// puts it (z80asm writes a flat binary, without sections), its end's label
// and its length, an EQU, after it.
#include "FormatInputs.h"
#include "LineListingFormat.h"
#include "ListingHeader.h"
#include "ModuleLines.h"

namespace dblist {

TListingFormat Z80asmListingFormat(const TFormatInputs& inputs) {
    const std::string& Name = inputs.DataName;
    const std::string Start =
        SemicolonHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) + Name + ":\n";
    const TByteForm Form = ReadByteForm(Z80asmLines.Byte);
    const TLineSpelling Spelling{Z80asmLines.LineStart,
                                 Z80asmLines.LineStart,
                                 Form.Prefix,
                                 Form.Suffix,
                                 Z80asmLines.Separator,
                                 Z80asmLines.LineEnd,
                                 "",
                                 Form.UpperCase,
                                 Form.Digits};
    return LineListingFormat(Start, Spelling, inputs.Choice.ColumnsOrDefault(), inputs.Writing,
                             [Name](std::int64_t total) {
                                 return Name + "_end:\n" + Name + "_len: equ " +
                                        std::to_string(total) + "\n";
                             });
}

} // namespace dblist

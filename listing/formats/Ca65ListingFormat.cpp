// A module for ca65, cc65's assembler: the data in the RODATA segment under
// an exported label, its end's label and its length, an exported constant,
// after it, which ld65 resolves wherever the configuration puts the segment.
#include "FormatInputs.h"
#include "LineListingFormat.h"
#include "ListingHeader.h"
#include "ModuleLines.h"

namespace dblist {

TListingFormat Ca65ListingFormat(const TFormatInputs& inputs) {
    const std::string& Name = inputs.DataName;
    const std::string Start =
        SemicolonHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) + ".export " + Name +
        ", " + Name + "_end, " + Name + "_len\n.segment \"RODATA\"\n" + Name + ":\n";
    const TByteForm Form = ReadByteForm(Ca65Lines.Byte);
    const TLineSpelling Spelling{
        Ca65Lines.LineStart, Ca65Lines.LineStart, Form.Prefix, Form.Suffix,
        Ca65Lines.Separator, Ca65Lines.LineEnd,   "",          Form.UpperCase,
        Form.Digits};
    return LineListingFormat(Start, Spelling, inputs.Choice.ColumnsOrDefault(), inputs.Writing,
                             [Name](std::int64_t total) {
                                 return Name + "_end:\n" + Name +
                                        "_len = " + std::to_string(total) + "\n";
                             });
}

} // namespace dblist

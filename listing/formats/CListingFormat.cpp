// C and C++: the data as an array and its length as an unsigned int, laid
// out as xxd -i lays them out, or as string literals, which compilers read
// many times faster, compiling alike in both languages; in a section of the
// caller's, with a zero after it, and with the names objcopy gives it, where
// asked.
#include "CAlignment.h"
#include "DataLayout.h"
#include "FormatInputs.h"
#include "HeaderComment.h"
#include "LineListingFormat.h"

#include <utility>

namespace dblist {
namespace {

// In C++ a const object at namespace scope is internal unless declared
// extern first.
std::string ExternFirst(const std::string& declaration, bool isConst) {
    return isConst ? "extern const " + declaration + ";\n" : std::string();
}

std::string Defined(const std::string& declaration, bool isConst) {
    return (isConst ? "const " : "") + declaration;
}

// The data's section in GCC's and Clang's spelling or MSVC's, which puts
// it there only once the section is declared.
std::string InSection(const std::string& section) {
    if (section.empty())
        return std::string();
    const std::string Quoted = "\"" + section + "\"";
    return "#if defined(_MSC_VER)\n#pragma section(" + Quoted + ",read)\n__declspec(allocate(" +
           Quoted + "))\n#elif defined(__GNUC__)\n__attribute__((section(" + Quoted +
           ")))\n#endif\n";
}

// C has no symbol at an address of its choosing: GCC's and Clang's
// assembler defines NAME_end and objcopy's names (its size an absolute
// symbol) from the array's, as C's names are spelled on the target.
std::string BinaryNames(const TDataSymbols& symbols, std::int64_t total) {
    if (symbols.BinarySize.empty())
        return std::string();
    const std::string Text = symbols.Data + "_label_text", Label = symbols.Data + "_label";
    const std::string Data = Label + "(\"" + symbols.Data + "\")";
    const std::string Past = Data + " \" + " + std::to_string(total) + "\"";
    std::string Lines = "#if defined(__GNUC__)\n#define " + Text + "_(prefix) #prefix\n#define " +
                        Text + "(prefix) " + Text + "_(prefix)\n#define " + Label + "(name) " +
                        Text + "(__USER_LABEL_PREFIX__) name\n__asm__(";
    for (const auto& [Alias, Value] :
         {std::pair{symbols.End, Past}, std::pair{symbols.BinaryStart, Data},
          std::pair{symbols.BinaryEnd, Past},
          std::pair{symbols.BinarySize, "\"" + std::to_string(total) + "\""}}) {
        const std::string Name = Label + "(\"" + Alias + "\")";
        Lines += "\n        \".globl \" " + Name + " \"\\n.set \" " + Name + " \", \" " + Value +
                 " \"\\n\"";
    }
    return Lines + ");\n#else\n#error \"" + symbols.Data +
           ": objcopy's names are made by GCC's and Clang's assembler; other compilers take "
           "-f object\"\n#endif\n";
}

// C warns of a string past 4095 characters under -pedantic; GCC and Clang
// are told that it is meant, others ignore the pragma.
constexpr char LongStringsAllowed[] = "#pragma GCC diagnostic push\n"
                                      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n";
constexpr char LongStringsChecked[] = "#pragma GCC diagnostic pop\n";

// Bytes as xxd -i has them; words as the exact types of <stdint.h>.
std::string ElementType(const TFormatChoice& choice) {
    return choice.WordBytes == 1 ? std::string("unsigned char")
                                 : "uint" + std::to_string(8 * choice.WordBytes) + "_t";
}

std::string Start(const TFormatInputs& inputs) {
    const TFormatChoice& Choice = inputs.Choice;
    const std::string Array = ElementType(Choice) + " " + inputs.DataName + "[]";
    return BlockCommentHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
           (Choice.WordBytes > 1 ? "#include <stdint.h>\n" : "") +
           ExternFirst(Array, Choice.Const) + (Choice.Strings ? LongStringsAllowed : "") +
           CAlignedAs(Choice.Alignment) + InSection(Choice.Section) + Defined(Array, Choice.Const) +
           (Choice.Strings ? " =\n" : " = {\n");
}

// xxd's unsigned int, unless the length is wide.
std::string Length(const std::string& name, const TFormatChoice& choice, std::int64_t total) {
    const bool isConst = choice.Const;
    const std::string Declaration =
        std::string(LengthType(WideLength(choice, total))) + " " + name + "_len";
    return ExternFirst(Declaration, isConst) + Defined(Declaration, isConst) + " = " +
           std::to_string(total) + ";\n";
}

// C has no empty arrays: an empty source gets a single 0, its length 0,
// which is also the zero after the data where one is asked for.
std::string End(const TDataSymbols& symbols, const TFormatChoice& choice, std::int64_t total) {
    return (total == 0 ? "  0x00\n" : "") + std::string("};\n") +
           Length(symbols.Data, choice, total) + BinaryNames(symbols, total);
}

// The literals' terminator follows the data, which C++ requires room for:
// the array holds one byte more than its length says, the zero after it.
std::string StringsEnd(const TDataSymbols& symbols, const TFormatChoice& choice,
                       std::int64_t total) {
    return (total == 0 ? "  \"\"\n" : "") + std::string(";\n") + LongStringsChecked +
           Length(symbols.Data, choice, total) + BinaryNames(symbols, total);
}

// The array's last line, and the zero after it on a line of its own.
constexpr TLineSpelling CLinesAndZero = [] {
    TLineSpelling Spelling = CLines;
    Spelling.TextEnd = ",\n  0x00\n";
    return Spelling;
}();

} // namespace

TListingFormat CListingFormat(const TFormatInputs& inputs) {
    const TDataSymbols Symbols = DataSymbols(inputs);
    const TFormatChoice Choice = inputs.Choice;
    if (Choice.Strings)
        return LineListingFormat(
            Start(inputs), CStringLines, Choice.ColumnsOrDefault(), inputs.Writing,
            [Symbols, Choice](std::int64_t total) { return StringsEnd(Symbols, Choice, total); });
    // Words are numbers C stores in the target's order.
    TLineSpelling Lines = Choice.Zero ? CLinesAndZero : CLines;
    Lines.EntryBytes = Choice.WordBytes;
    Lines.BigEndian = Choice.BigEndian;
    TListingFormat Format =
        LineListingFormat(Start(inputs), Lines, Choice.ColumnsOrDefault(), inputs.Writing,
                          [Symbols, Choice](std::int64_t total) {
                              return End(Symbols, Choice, PaddedTotal(Choice, total));
                          });
    RefuseSplitWords(Format, Choice, inputs.Total, inputs.SourceName);
    return Format;
}

} // namespace dblist

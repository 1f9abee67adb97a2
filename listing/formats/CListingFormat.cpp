// C and C++: the data as an array and its length as an unsigned int, laid
// out as xxd -i lays them out, or as string literals, which compilers read
// many times faster, compiling alike in both languages.
#include "CAlignment.h"
#include "FormatInputs.h"
#include "HeaderComment.h"
#include "LineListingFormat.h"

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

// C warns of a string past 4095 characters under -pedantic; GCC and Clang
// are told that it is meant, others ignore the pragma.
constexpr char LongStringsAllowed[] = "#pragma GCC diagnostic push\n"
                                      "#pragma GCC diagnostic ignored \"-Woverlength-strings\"\n";
constexpr char LongStringsChecked[] = "#pragma GCC diagnostic pop\n";

std::string Start(const TFormatInputs& inputs) {
    const TFormatChoice& Choice = inputs.Choice;
    const std::string Array = "unsigned char " + inputs.DataName + "[]";
    return BlockCommentHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header) +
           ExternFirst(Array, Choice.Const) + (Choice.Strings ? LongStringsAllowed : "") +
           CAlignedAs(Choice.Alignment) + Defined(Array, Choice.Const) +
           (Choice.Strings ? " =\n" : " = {\n");
}

std::string Length(const std::string& name, bool isConst, std::int64_t total) {
    const std::string Declaration = "unsigned int " + name + "_len";
    return ExternFirst(Declaration, isConst) + Defined(Declaration, isConst) + " = " +
           std::to_string(total) + ";\n";
}

// C has no empty arrays: an empty source gets a single 0, its length 0.
std::string End(const std::string& name, bool isConst, std::int64_t total) {
    return (total == 0 ? "  0x00\n" : "") + std::string("};\n") + Length(name, isConst, total);
}

// The literals' terminator follows the data, which C++ requires room for:
// the array holds one byte more than its length says.
std::string StringsEnd(const std::string& name, bool isConst, std::int64_t total) {
    return (total == 0 ? "  \"\"\n" : "") + std::string(";\n") + LongStringsChecked +
           Length(name, isConst, total);
}

} // namespace

TListingFormat CListingFormat(const TFormatInputs& inputs) {
    const std::string Name = inputs.DataName;
    const bool Const = inputs.Choice.Const;
    if (inputs.Choice.Strings)
        return LineListingFormat(
            Start(inputs), CStringLines, inputs.Choice.ColumnsOrDefault(), inputs.Writing,
            [Name, Const](std::int64_t total) { return StringsEnd(Name, Const, total); });
    return LineListingFormat(Start(inputs), CLines, inputs.Choice.ColumnsOrDefault(),
                             inputs.Writing,
                             [Name, Const](std::int64_t total) { return End(Name, Const, total); });
}

} // namespace dblist

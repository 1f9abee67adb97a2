#include "OutputFormat.h"

namespace dblist {
namespace {

// "DB " and an entry of five characters a byte, "0XXh,", the last without
// its comma.
constexpr std::size_t DbLineText(std::size_t columns) {
    return 3 + 5 * columns - 1;
}

// "DQ " and an entry of 19 characters for each 8 bytes, "0XXXXXXXXXXXXXXXXh,",
// the last without its comma.
constexpr std::size_t MasmNumberLineText(std::size_t columns) {
    return 3 + 19 * (columns / 8) - 1;
}

std::optional<std::string> WhyLongerThanMasmReads(std::size_t columns, std::size_t lineText,
                                                  std::string_view name) {
    const std::size_t Longest = (name.empty() ? 0 : name.size() + 1) + lineText;
    if (Longest <= LongestMasmLine)
        return std::nullopt;
    return std::to_string(columns) + " bytes to a line" +
           (name.empty() ? std::string() : " after the name '" + std::string(name) + "'") +
           " make lines of " + std::to_string(Longest) + " characters; MASM reads lines of up to " +
           std::to_string(LongestMasmLine);
}

} // namespace

std::optional<std::string> WhyDbLinesTooLong(const TFormatChoice& choice, std::string_view name) {
    const std::size_t Columns = choice.ColumnsOrDefault();
    return WhyLongerThanMasmReads(Columns, DbLineText(Columns), name);
}

std::optional<std::string> WhyMasmLinesTooLong(const TFormatChoice& choice, std::string_view name) {
    const std::size_t Columns = choice.ColumnsOrDefault();
    // "DW " and an entry of "0", the digits, "h," for each word.
    const std::size_t Word = choice.WordBytes;
    const std::size_t LineText = Word > 1 ? 3 + (2 * Word + 3) * (Columns / Word) - 1
                                 : ModuleLinesHoldNumbers(Columns) ? MasmNumberLineText(Columns)
                                                                   : DbLineText(Columns);
    return WhyLongerThanMasmReads(Columns, LineText, name);
}

} // namespace dblist

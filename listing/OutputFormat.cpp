#include "OutputFormat.h"

#include <array>

namespace dblist {
namespace {

constexpr std::array<std::string_view, 6> Names = {"db", "nasm", "masm", "gas", "c", "object"};
static_assert(Names.size() == std::size_t(TOutputFormat::Object) + 1);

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

} // namespace

std::string_view FormatName(TOutputFormat format) {
    return Names[std::size_t(format)];
}

std::optional<TOutputFormat> FormatNamed(std::string_view name) {
    for (std::size_t At = 0; At < Names.size(); ++At)
        if (Names[At] == name)
            return TOutputFormat(At);
    return std::nullopt;
}

std::string FormatNames() {
    std::string Text;
    for (std::size_t At = 0; At < Names.size(); ++At)
        Text += (At == 0 ? "" : At + 1 == Names.size() ? " or " : ", ") + std::string(Names[At]);
    return Text;
}

std::optional<std::string> WhyLinesTooLong(const TFormatChoice& choice, std::string_view name) {
    if (choice.Format != TOutputFormat::Db && choice.Format != TOutputFormat::Masm)
        return std::nullopt;
    const std::size_t Columns = choice.ColumnsOrDefault();
    const bool Numbers = choice.Format == TOutputFormat::Masm && ModuleLinesHoldNumbers(Columns);
    const std::size_t Longest = (name.empty() ? 0 : name.size() + 1) +
                                (Numbers ? MasmNumberLineText(Columns) : DbLineText(Columns));
    if (Longest <= LongestMasmLine)
        return std::nullopt;
    return std::to_string(Columns) + " bytes to a line" +
           (name.empty() ? std::string() : " after the name '" + std::string(name) + "'") +
           " make lines of " + std::to_string(Longest) + " characters; MASM reads lines of up to " +
           std::to_string(LongestMasmLine);
}

} // namespace dblist

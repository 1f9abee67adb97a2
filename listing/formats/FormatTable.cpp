#include "FormatTable.h"

#include "EInOutError.h"
#include "FileSystem.h"
#include "ObjectTargets.h"

#include <array>

namespace dblist {

// Each format's text, in a file of its own.
TListingFormat DbListingFormat(const TFormatInputs& inputs);
TListingFormat NasmListingFormat(const TFormatInputs& inputs);
TListingFormat MasmListingFormat(const TFormatInputs& inputs);
TListingFormat GasListingFormat(const TFormatInputs& inputs);
TListingFormat CListingFormat(const TFormatInputs& inputs);
// A relocatable object for the target, of inputs.Total bytes. Raises
// EInOutError for an unknown target, an unknown total, a source too large
// for the object format, and bytes read that are not the total.
TListingFormat ObjectListingFormat(const TFormatInputs& inputs);
TListingFormat UserListingFormat(const TFormatInputs& inputs);
TListingFormat Ca65ListingFormat(const TFormatInputs& inputs);
TListingFormat Z80asmListingFormat(const TFormatInputs& inputs);

namespace {

std::optional<std::string> WhyNotObjectTarget(const std::string& target) {
    if (ObjectTargetNamed(target) != nullptr)
        return std::nullopt;
    return target.empty() ? std::string("-f object: this build knows no target for its "
                                        "host, name one with --target")
                          : "--target takes " + ObjectTargetNames() + ", not '" + target + "'";
}

// ELF and COFF section names end at a comma; Mach-O's are SEGMENT,section,
// each of at most 16 bytes.
std::optional<std::string> WhyNotSectionOnTarget(std::string_view section,
                                                 const std::string& target) {
    const TObjectTarget* Target = ObjectTargetNamed(target);
    const std::size_t Comma = section.find(',');
    if (Target == nullptr || Target->Kind != TObjectKind::MachO)
        return Comma == std::string_view::npos
                   ? std::nullopt
                   : std::optional<std::string>("the section name holds a comma, which ends "
                                                "a section's name in the assembler's directive");
    constexpr std::size_t Longest = 16;
    if (Comma == std::string_view::npos || Comma == 0 || Comma > Longest ||
        section.size() - Comma - 1 == 0 || section.size() - Comma - 1 > Longest ||
        section.find(',', Comma + 1) != std::string_view::npos)
        return "a Mach-O section is named SEGMENT,section, each of 1 to 16 characters, such as "
               "__TEXT,__const, not '" +
               std::string(section) + "'";
    return std::nullopt;
}

std::optional<std::string> WhyNotGasSection(std::string_view section, const std::string&) {
    return WhyNotSectionOnTarget(section, std::string());
}

// ml and llvm-ml name a section after its segment, a MASM name.
std::optional<std::string> WhyNotMasmSection(std::string_view section, const std::string&) {
    const auto NameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '_' || c == '$' || c == '@' || c == '?' || c == '.';
    };
    bool Plain = !(section[0] >= '0' && section[0] <= '9');
    for (const char Character : section)
        Plain = Plain && NameChar(Character);
    if (Plain)
        return std::nullopt;
    return "MASM names a section after its segment, a name of letters, digits and _ $ @ ? . "
           "that does not begin with a digit, not '" +
           std::string(section) + "'";
}

constexpr char AssemblerLengthWhy[] = "its assembler reckons the length in 32 bits";

constexpr char CoffSectionWhy[] = "its COFF section's size is a 32-bit number";

// The modules read few long lines faster than many short ones; the DB
// listing keeps its ten and C the twelve of xxd -i. Alignment 16 is what
// vector loads want; a C array keeps its own unless asked.
constexpr auto Rows = std::to_array<TFormatRow>({
    {.Format = TOutputFormat::Db,
     .Name = "db",
     .Usage = "a DB listing, ten bytes to a line (the default)",
     .DefaultColumns = 10,
     .DefaultAlignment = 16,
     .WhyNoAlignment = "writes lines to include where the program puts them",
     .WhyNoSection = "writes lines to include where the program puts them, in its own section",
     .WhyNotSection = nullptr,
     .DefinesSymbols = false,
     .WhyNoLayout = "",
     .Names = TNameRule::AssemblerLabel,
     .LargestSize = INT64_MAX,
     .WhyLargestSize = "",
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = WhyDbLinesTooLong,
     .ReadBack = true,
     .Build = DbListingFormat},
    {.Format = TOutputFormat::Nasm,
     .Name = "nasm",
     .Usage = "a module for NASM and YASM (ELF, win32/64, Mach-O)",
     .DefaultColumns = 64,
     .DefaultAlignment = 16,
     .WhyNoAlignment = "",
     .WhyNoSection = "",
     .WhyNotSection = nullptr,
     .DefinesSymbols = true,
     .WhyNoLayout = "",
     .Names = TNameRule::AssemblerLabel,
     .LargestSize = INT64_MAX,
     .WhyLargestSize = "",
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = nullptr,
     .ReadBack = true,
     .Build = NasmListingFormat},
    {.Format = TOutputFormat::Masm,
     .Name = "masm",
     .Usage = "a module for MASM, 32 or 64 bits",
     .DefaultColumns = 64,
     .DefaultAlignment = 16,
     .WhyNoAlignment = "",
     .WhyNoSection = "",
     .WhyNotSection = WhyNotMasmSection,
     .DefinesSymbols = true,
     .WhyNoLayout = "",
     .Names = TNameRule::AssemblerLabel,
     .LargestSize = LargestSymbolLength,
     .WhyLargestSize = CoffSectionWhy,
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = WhyMasmLinesTooLong,
     .ReadBack = true,
     .Build = MasmListingFormat},
    // GNU as takes any identifier as a symbol, registers and directives
    // among them (AT&T spells them %eax and .byte; ARM's r0 and sp are
    // symbols where a symbol is due): what limits its names is C, which
    // reads its data.
    {.Format = TOutputFormat::Gas,
     .Name = "gas",
     .Usage = "a module for GNU as (ELF)",
     .DefaultColumns = 64,
     .DefaultAlignment = 16,
     .WhyNoAlignment = "",
     .WhyNoSection = "",
     .WhyNotSection = WhyNotGasSection,
     .DefinesSymbols = true,
     .WhyNoLayout = "",
     .Names = TNameRule::CIdentifier,
     .LargestSize = INT64_MAX,
     .WhyLargestSize = "",
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = nullptr,
     .ReadBack = true,
     .Build = GasListingFormat},
    {.Format = TOutputFormat::C,
     .Name = "c",
     .Usage = "a C and C++ array, as xxd -i writes it",
     .DefaultColumns = 12,
     .DefaultAlignment = 0,
     .WhyNoAlignment = "",
     .WhyNoSection = "",
     .WhyNotSection = nullptr,
     .DefinesSymbols = true,
     .WhyNoLayout = "",
     .Names = TNameRule::CIdentifier,
     .LargestSize = INT64_MAX,
     .WhyLargestSize = "",
     .TakesConst = true,
     .TakesStrings = true,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = nullptr,
     .ReadBack = true,
     .Build = CListingFormat},
    // Its symbols are read through C's declarations: C's names. The linkers
    // (GNU ld, lld, MinGW's ld, ld64) take any of them.
    {.Format = TOutputFormat::Object,
     .Name = "object",
     .Usage = "a relocatable object file for --target",
     .DefaultColumns = 0,
     .DefaultAlignment = 16,
     .WhyNoAlignment = "",
     .WhyNoSection = "",
     .WhyNotSection = WhyNotSectionOnTarget,
     .DefinesSymbols = true,
     .WhyNoLayout = "",
     .Names = TNameRule::CIdentifier,
     .LargestSize = INT64_MAX,
     .WhyLargestSize = "",
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = WhyNotObjectTarget,
     .WhyFixedTotal = "writes the data's size in its headers, before the data",
     .WhyLinesTooLong = nullptr,
     .ReadBack = false,
     .Build = ObjectListingFormat},
    {.Format = TOutputFormat::Ca65,
     .Name = "ca65",
     .Usage = "a module for ca65 (cc65), '.byte $00' lines",
     .DefaultColumns = 16,
     .DefaultAlignment = 0,
     .WhyNoAlignment = "puts the data where its segment is (ld65's configuration)",
     .WhyNoSection = "puts the data in the RODATA segment, which ld65's configuration places",
     .WhyNotSection = nullptr,
     .DefinesSymbols = true,
     .WhyNoLayout = "writes .byte lines, their end and their length alone",
     .Names = TNameRule::Ca65Label,
     .LargestSize = LargestSymbolLength,
     .WhyLargestSize = AssemblerLengthWhy,
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = nullptr,
     .ReadBack = true,
     .Build = Ca65ListingFormat},
    // z80asm takes any label before its ':', its own words too.
    {.Format = TOutputFormat::Z80asm,
     .Name = "z80asm",
     .Usage = "a source for z80asm, 'defb 0x00' lines",
     .DefaultColumns = 16,
     .DefaultAlignment = 0,
     .WhyNoAlignment = "puts the data where the source that includes it does",
     .WhyNoSection = "puts the data where the source that includes it does",
     .WhyNotSection = nullptr,
     .DefinesSymbols = true,
     .WhyNoLayout = "writes defb lines, their end and their length alone",
     .Names = TNameRule::CIdentifier,
     .LargestSize = LargestSymbolLength,
     .WhyLargestSize = AssemblerLengthWhy,
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = nullptr,
     .ReadBack = true,
     .Build = Z80asmListingFormat},
    // Lines of the user's own spelling, for any assembler: a name only
    // where the text before or after them says {name}, in C's rules, which
    // every assembler's labels take.
    {.Format = TOutputFormat::Lines,
     .Name = "lines",
     .Usage = "lines spelled as you say (--byte and below)",
     .DefaultColumns = 16,
     .DefaultAlignment = 0,
     .WhyNoAlignment = "writes the lines alone: align them in --before",
     .WhyNoSection = "writes the lines alone: place them in --before",
     .WhyNotSection = nullptr,
     .DefinesSymbols = true,
     .WhyNoLayout = "writes the bytes as you spell them: put what else the data needs in "
                    "--before and --after",
     .Names = TNameRule::CIdentifier,
     .LargestSize = INT64_MAX,
     .WhyLargestSize = "",
     .TakesConst = false,
     .TakesStrings = false,
     .WhyNotTarget = nullptr,
     .WhyFixedTotal = "",
     .WhyLinesTooLong = nullptr,
     .ReadBack = true,
     .Build = UserListingFormat},
});

constexpr bool RowsInOrder() {
    for (std::size_t At = 0; At < Rows.size(); ++At)
        if (Rows[At].Format != TOutputFormat(At))
            return false;
    return true;
}
static_assert(RowsInOrder(), "a format's row is at its TOutputFormat");

} // namespace

// A format's own columns hold whole words: C's twelve, for 64-bit words,
// become sixteen.
std::size_t TFormatChoice::ColumnsOrDefault() const {
    if (Columns != 0)
        return Columns;
    const std::size_t Own = FormatRow(Format).DefaultColumns;
    return WordBytes > 1 ? (Own + WordBytes - 1) / WordBytes * WordBytes : Own;
}

std::size_t TFormatChoice::AlignmentOrDefault() const {
    return Alignment != 0 ? Alignment : FormatRow(Format).DefaultAlignment;
}

std::span<const TFormatRow> FormatRows() {
    return Rows;
}

const TFormatRow& FormatRow(TOutputFormat format) {
    return Rows[std::size_t(format)];
}

const TFormatRow* FormatRowNamed(std::string_view name) {
    for (const TFormatRow& Row : Rows)
        if (Row.Name == name)
            return &Row;
    return nullptr;
}

std::string FormatNames() {
    std::string Text;
    for (std::size_t At = 0; At < Rows.size(); ++At)
        Text += (At == 0 ? "" : At + 1 == Rows.size() ? " or " : ", ") + std::string(Rows[At].Name);
    return Text;
}

void RefuseBeyondLargest(const TFormatRow& row, std::int64_t size, const std::string& sourcePath) {
    if (size != UnknownSize && size > row.LargestSize)
        throw EInOutError(ErrorFileTooLarge,
                          "Too large for the " + std::string(row.Name) +
                              " format: " + std::string(row.WhyLargestSize) + ", at most " +
                              std::to_string(row.LargestSize) + " bytes",
                          sourcePath);
}

} // namespace dblist

// A relocatable object file for the target the choice names: its headers
// before the source's bytes, copied as they are, and the length and tables
// after them. The headers hold the data's size, so the source's size must
// be known before it is read, and bytes read must be exactly as many.
#include "DataLayout.h"
#include "EInOutError.h"
#include "FileSystem.h"
#include "FormatInputs.h"
#include "ListingOptions.h"
#include "ObjectText.h"

#include <cstring>
#include <memory>

namespace dblist {
namespace {

std::string TargetName(const TObjectTarget& target) {
    return "a " + std::string(target.Name) + " object";
}

// ELF32, COFF and Mach-O give offsets into the file in 32 bits.
bool HasOffsetsOf32Bits(const TObjectTarget& target) {
    return target.Kind != TObjectKind::Elf || !target.Is64Bit;
}
constexpr std::uint64_t Largest32BitOffset = 0xFFFF'FFFF;

EInOutError SourceChanged(const std::string& sourceName, std::int64_t total) {
    return EInOutError(ErrorReadBeyondEnd,
                       std::string(SourceChangedText) + ": the object's header holds " +
                           std::to_string(total) + " bytes",
                       sourceName);
}

// The target named, or the host's for none; raises EInOutError for an
// unknown one.
const TObjectTarget& ObjectTargetOf(const std::string& name) {
    if (const TObjectTarget* Target = ObjectTargetNamed(name))
        return *Target;
    throw EInOutError(ErrorInvalidParameter,
                      (name.empty() ? std::string("No target given, and this build "
                                                  "knows none for its host")
                                    : "Unknown target '" + name + "'") +
                          "; targets: " + ObjectTargetNames(),
                      std::string());
}

// The words of bytes at out, each reversed where the target's order is not
// the one asked for.
void WordsInTargetOrder(std::span<const std::uint8_t> bytes, std::size_t word, bool swapped,
                        char* out) {
    if (!swapped) {
        std::memcpy(out, bytes.data(), bytes.size());
        return;
    }
    const auto Reversed = [&]<typename TWord>(TWord (*reverse)(TWord)) {
        for (std::size_t At = 0; At < bytes.size(); At += sizeof(TWord)) {
            TWord Value;
            std::memcpy(&Value, bytes.data() + At, sizeof Value);
            Value = reverse(Value);
            std::memcpy(out + At, &Value, sizeof Value);
        }
    };
    if (word == 2)
        Reversed(+[](std::uint16_t value) { return __builtin_bswap16(value); });
    else if (word == 4)
        Reversed(+[](std::uint32_t value) { return __builtin_bswap32(value); });
    else
        Reversed(+[](std::uint64_t value) { return __builtin_bswap64(value); });
}

} // namespace

TListingFormat ObjectListingFormat(const TFormatInputs& inputs) {
    const TObjectTarget& Target = ObjectTargetOf(inputs.Target);
    const std::int64_t Total = inputs.Total;
    if (Total == UnknownSize)
        throw EInOutError(ErrorInvalidParameter,
                          "An object needs the source's size before it is read; standard input "
                          "has none",
                          inputs.SourceName);
    const TFormatChoice& Choice = inputs.Choice;
    if (const std::optional<std::string> Why = WhySplitWords(Choice, Total))
        throw EInOutError(ErrorInvalidParameter, *Why, inputs.SourceName);
    const std::uint64_t Padding = WordPadding(Choice, Total);
    const TObjectText Text =
        ObjectText(Target, {.Name = inputs.DataName,
                            .Size = static_cast<std::uint64_t>(Total) + Padding,
                            .Alignment = Choice.AlignmentOrDefault(),
                            .Section = Choice.Section,
                            .Zero = Choice.Zero,
                            .WideLength = WideLength(Choice, Total),
                            .BinaryPrefix = Choice.BinaryNames ? BinaryNamePrefix(inputs.SourceName)
                                                               : std::string()});
    const std::uint64_t FileSize = Text.Start.size() + Total + Padding + Text.End.size();
    if (HasOffsetsOf32Bits(Target) && FileSize > Largest32BitOffset)
        throw EInOutError(ErrorFileTooLarge,
                          "Too large for " + TargetName(Target) +
                              ": its offsets are 32-bit, and the object would be " +
                              std::to_string(FileSize) + " bytes",
                          inputs.SourceName);

    TListingFormat Format;
    Format.Start = Text.Start;
    Format.FixedTotal = Total;
    // Blocks of whole words but for the last, which padding completes.
    const std::size_t Word = Choice.WordBytes;
    const bool Swapped = Word > 1 && Choice.BigEndian != Target.BigEndian;
    Format.LineBytes = Word;
    Format.Lines = [Total, Word, Swapped, Source = inputs.SourceName](
                       std::span<const std::uint8_t> block, std::int64_t offset, char* out) {
        if (offset + static_cast<std::int64_t>(block.size()) > Total)
            throw SourceChanged(Source, Total);
        const std::size_t Whole = block.size() - block.size() % Word;
        WordsInTargetOrder(block.first(Whole), Word, Swapped, out);
        if (Whole == block.size())
            return Whole;
        std::uint8_t Last[8] = {};
        std::memcpy(Last, block.data() + Whole, block.size() - Whole);
        WordsInTargetOrder({Last, Word}, Word, Swapped, out + Whole);
        return Whole + Word;
    };
    Format.LinesRoom = [Word](std::size_t count) { return count + Word; };
    Format.LinesSize = [Choice](std::int64_t total) { return PaddedTotal(Choice, total); };
    Format.End = [Total, Source = inputs.SourceName,
                  End = std::make_shared<const std::string>(Text.End)](std::int64_t total) {
        if (total != Total)
            throw SourceChanged(Source, Total);
        return *End;
    };
    return Format;
}

} // namespace dblist

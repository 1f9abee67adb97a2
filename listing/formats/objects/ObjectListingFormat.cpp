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

TObjectText ObjectText(const TObjectTarget& target, const TObjectContent& content) {
    switch (target.Kind) {
    case TObjectKind::Elf:
        return ElfObjectText(target, content);
    case TObjectKind::Coff:
        return CoffObjectText(target, content);
    case TObjectKind::MachO:
        break;
    }
    return MachOObjectText(target, content);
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
    const TObjectText Text =
        ObjectText(Target, {.Name = inputs.DataName,
                            .Size = static_cast<std::uint64_t>(Total),
                            .Alignment = Choice.AlignmentOrDefault(),
                            .Section = Choice.Section,
                            .Zero = Choice.Zero,
                            .BinaryPrefix = Choice.BinaryNames ? BinaryNamePrefix(inputs.SourceName)
                                                               : std::string()});
    const std::uint64_t FileSize = Text.Start.size() + Total + Text.End.size();
    if (HasOffsetsOf32Bits(Target) && FileSize > Largest32BitOffset)
        throw EInOutError(ErrorFileTooLarge,
                          "Too large for " + TargetName(Target) +
                              ": its offsets are 32-bit, and the object would be " +
                              std::to_string(FileSize) + " bytes",
                          inputs.SourceName);

    TListingFormat Format;
    Format.Start = Text.Start;
    Format.FixedTotal = Total;
    Format.Lines = [Total, Source = inputs.SourceName](std::span<const std::uint8_t> block,
                                                       std::int64_t offset, char* out) {
        if (offset + static_cast<std::int64_t>(block.size()) > Total)
            throw SourceChanged(Source, Total);
        std::memcpy(out, block.data(), block.size());
        return block.size();
    };
    Format.LinesRoom = [](std::size_t count) { return count; };
    Format.LinesSize = [](std::int64_t total) { return total; };
    Format.End = [Total, Source = inputs.SourceName,
                  End = std::make_shared<const std::string>(Text.End)](std::int64_t total) {
        if (total != Total)
            throw SourceChanged(Source, Total);
        return *End;
    };
    return Format;
}

} // namespace dblist

#include "ListingActions.h"

#include "EInOutError.h"
#include "ListingCheck.h"
#include "ListingDecoder.h"
#include "Table.h"
#include "WriteBehindFile.h"

namespace dblist {
namespace {

// The bytes written at a time.
constexpr std::size_t DecodedPart = 1024 * 1024;

} // namespace

void RevertListing(const TCommandLine& command) {
    TFileSystem& Files = HostFileSystem();
    const bool FromStandardInput = command.SourceIsStandardInput();
    const std::unique_ptr<TInputFile> Listing =
        FromStandardInput ? Files.StandardInput() : Files.OpenSource(command.Source);
    const std::unique_ptr<TOutputFile> Output = command.Listing.empty()
                                                    ? Files.StandardOutput()
                                                    : Files.OpenListingReplacement(command.Listing);
    const TFileIdentity Read = Listing->Identity();
    if (Read != TFileIdentity{} && Read == Output->Identity())
        throw EInOutError(ErrorSharingViolation, "Source and listing are the same file",
                          command.Listing);
    // A file is written on a thread of its own while the next bytes are
    // read; a device or a pipe in line.
    TWriteBehindFile Bytes(*Output, DecodedPart, Output->IsPlainFile());
    Bytes.Run([&] {
        return DecodeListing(
            *Listing, FromStandardInput ? StandardInputHeaderName : command.Source,
            command.FormatGiven ? std::optional(command.Format.Format) : std::nullopt,
            [&Bytes](std::span<const std::uint8_t> bytes) {
                Bytes.Write({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
            },
            command.Spelling);
    });
    Listing->Close();
    Bytes.Close();
}

std::optional<std::string> ListingCheckFailure(const TCommandLine& command,
                                               const TListingEnvironment& environment,
                                               const TListingOptions& options) {
    const TListingCheck Check = CheckListing(command.Listing, command.Source, environment, options);
    switch (Check.Outcome) {
    case TListingCheck::TOutcome::Same:
        return std::nullopt;
    case TListingCheck::TOutcome::BytesDiffer:
        return command.Listing + ": byte " + std::to_string(Check.Offset) + " differs from " +
               command.Source;
    case TListingCheck::TOutcome::SizesDiffer:
        return command.Listing + ": holds " + std::to_string(Check.ListedBytes) + " bytes, " +
               command.Source + " " + std::to_string(Check.SourceBytes);
    case TListingCheck::TOutcome::FormDiffers:
        break;
    }
    return command.Listing + ":" + std::to_string(Check.Line) +
           ": the form differs from what these options write";
}

std::vector<std::string> WriteTableFiles(const TCommandLine& command) {
    TTableOptions Options;
    Options.Name = command.TableName;
    Options.Format = command.Format;
    Options.Target = command.Target;
    Options.Root = command.Root;
    Options.Output = command.Output;
    Options.Header = command.TableHeader;
    return WriteTable(HostFileSystem(), command.Sources, Options);
}

} // namespace dblist

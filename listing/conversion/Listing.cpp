#include "Listing.h"

#include "EInOutError.h"
#include "ListingText.h"

#include <algorithm>
#include <vector>

namespace dblist {
namespace {

const char SameFileText[] = "Source and listing are the same file";

// Handles without an identity (a terminal, a pipe) are never the same file.
void RefuseSameFile(TSourceFile& source, TOutputFile& listing, const std::string& listingPath) {
    const TFileIdentity Source = source.Identity();
    if (Source != TFileIdentity{} && Source == listing.Identity())
        throw EInOutError(ErrorSharingViolation, SameFileText, listingPath);
}

// Opens the source as the options say.
void OpenSource(TSourceFile& source, const std::string& sourcePath,
                const TListingOptions& options) {
    if (options.FromStandardInput)
        source.OpenStandardInput();
    else
        source.Open(sourcePath);
    if (options.Offset != 0 || options.Length)
        source.Slice(options.Offset, options.Length);
}

// The listing written beside its name and put in its place once complete,
// after the source is closed: a failure anywhere, or a cancellation, leaves
// the previous file under the name.
TListingOutcome ReplaceListingWhole(TSourceFile& source, const std::string& sourcePath,
                                    const std::string& listingPath,
                                    const TListingEnvironment& environment,
                                    const TListingOptions& options) {
    const auto Listing = environment.Files->OpenListingReplacement(listingPath);
    RefuseSameFile(source, *Listing, listingPath);
    const TListingOutcome Outcome =
        WriteListingText(source, *Listing, sourcePath, environment, options);
    source.Close();
    if (Outcome == TListingOutcome::Written)
        Listing->Close();
    return Outcome;
}

} // namespace

TListingOutcome WriteListing(const std::string& sourcePath, const std::string& listingPath,
                             const TListingEnvironment& environment,
                             const TListingOptions& options) {
    TSourceFile SourceFile(*environment.Files);
    OpenSource(SourceFile, sourcePath, options);
    RefuseOversizedSource(SourceFile, sourcePath, options);
    if (options.ReplaceWhole)
        return ReplaceListingWhole(SourceFile, sourcePath, listingPath, environment, options);
    auto Listing = environment.Files->OpenListing(listingPath);
    RefuseSameFile(SourceFile, *Listing, listingPath);
    Listing->Truncate();
    // Only a plain file is removed: never a device such as /dev/null, nor
    // what a link leads to.
    const bool Removable = Listing->IsPlainFile();
    const TListingOutcome Outcome =
        WriteListingText(SourceFile, *Listing, sourcePath, environment, options);
    Listing->Close();
    SourceFile.Close();
    if (Outcome == TListingOutcome::Cancelled && Removable)
        environment.Files->Remove(listingPath);
    return Outcome;
}

std::int64_t ListedSize(const std::string& sourcePath, const TListingOptions& options,
                        TFileSystem& files) {
    TSourceFile SourceFile(files);
    OpenSource(SourceFile, sourcePath, options);
    std::int64_t Size = SourceFile.Size();
    if (Size == UnknownSize) {
        std::vector<std::uint8_t> Bytes(ListingReadSize);
        Size = 0;
        while (const std::size_t Count = SourceFile.ReadBlock(Bytes))
            Size += static_cast<std::int64_t>(Count);
    }
    SourceFile.Close();
    return Size;
}

TListingOutcome WriteListing(const std::string& sourcePath, TOutputFile& listing,
                             const TListingEnvironment& environment,
                             const TListingOptions& options) {
    TSourceFile SourceFile(*environment.Files);
    OpenSource(SourceFile, sourcePath, options);
    RefuseSameFile(SourceFile, listing, StandardOutputName);
    const TListingOutcome Outcome =
        WriteListingText(SourceFile, listing, sourcePath, environment, options);
    SourceFile.Close();
    return Outcome;
}

} // namespace dblist

#include "Listing.h"

#include "DateTime.h"
#include "DbFormatter.h"
#include "EInOutError.h"
#include "System.h"
#include "WriteBehindFile.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dblist {
namespace {

// Source bytes asked for in one read: whole blocks, so that the block
// positions are the same as when reading block by block. A read is short
// only at the end of the file, and there the last block ends short either way.
constexpr std::size_t ReadSize = ListingBlockSize * 64;

const char SameFileText[] = "Source and listing are the same file";

void RefuseSameFile(TSourceFile& source, TOutputFile& listing, const std::string& listingPath) {
    if (source.Identity() == listing.Identity())
        throw EInOutError(ErrorSharingViolation, SameFileText, listingPath);
}

// The header, then the DB lines of every block until the bytes read reach
// the source's size or a read finds no more (the source shrank meanwhile),
// or until the progress report asks to stop. The text of each read goes to
// a listing file through a writer thread while the next read is formatted;
// devices and pipes are written in line.
TListingOutcome WriteListingText(TSourceFile& source, TOutputFile& listing,
                                 const std::string& sourcePath,
                                 const TListingEnvironment& environment) {
    const std::string Header = ListingHeader(
        sourcePath, environment.DateTimeText ? environment.DateTimeText() : CurrentDateTimeText());
    std::vector<std::uint8_t> Bytes(ReadSize);
    TWriteBehindFile Output(listing,
                            Header.size() + FormattedDbBlockSize(ReadSize) + DbFormatterSlack,
                            listing.IsPlainFile());
    return Output.Run([&] {
        std::span<char> Text = Output.Buffer();
        std::memcpy(Text.data(), Header.data(), Header.size());
        std::size_t Pending = Header.size();

        std::int64_t Total = 0;
        for (;;) {
            const std::size_t Count = source.ReadBlock(Bytes);
            Total += static_cast<std::int64_t>(Count);
            for (std::size_t At = 0; At < Count; At += ListingBlockSize)
                Pending += FormatDbBlock(Bytes.data() + At, std::min(ListingBlockSize, Count - At),
                                         Text.data() + Pending);
            Output.Write({Text.data(), Pending});
            Pending = 0;
            const std::int64_t Size = source.Size();
            const bool Complete = Count == 0 || Size == Total;
            const bool GoOn = !environment.Progress || environment.Progress(Total, Size);
            if (Complete)
                return TListingOutcome::Written;
            if (!GoOn)
                return TListingOutcome::Cancelled;
            Text = Output.Buffer();
        }
    });
}

} // namespace

void TSourceFile::Open(const std::string& path) {
    Input = Files.OpenSource(path);
}

std::int64_t TSourceFile::Size() {
    return File().Size();
}

std::size_t TSourceFile::ReadBlock(std::span<std::uint8_t> buffer) {
    return File().Read(buffer);
}

TFileIdentity TSourceFile::Identity() {
    return File().Identity();
}

void TSourceFile::Close() {
    File().Close();
    Input.reset();
}

TInputFile& TSourceFile::File() {
    if (!Input)
        throw EInOutError(ErrorFileNotOpen, std::string());
    return *Input;
}

std::string ListingHeader(const std::string& sourcePath, const std::string& dateTimeText) {
    return SystemText(";;Source File: " + ExtractFileName(sourcePath) +
                      " Generate Date: " + dateTimeText + "\r\n");
}

std::string CurrentDateTimeText() {
    return DateTimeToStr(Now(), UserFormatSettings());
}

TListingOutcome WriteListing(const std::string& sourcePath, const std::string& listingPath,
                             const TListingEnvironment& environment) {
    TSourceFile SourceFile(*environment.Files);
    SourceFile.Open(sourcePath);
    const auto Listing = environment.Files->OpenListing(listingPath);
    RefuseSameFile(SourceFile, *Listing, listingPath);
    Listing->Truncate();
    const TListingOutcome Outcome = WriteListingText(SourceFile, *Listing, sourcePath, environment);
    // Only a plain file is removed: never a device such as /dev/null, nor
    // what a link leads to.
    const bool Removable = Listing->IsPlainFile();
    Listing->Close();
    SourceFile.Close();
    if (Outcome == TListingOutcome::Cancelled && Removable)
        environment.Files->Remove(listingPath);
    return Outcome;
}

TListingOutcome WriteListing(const std::string& sourcePath, TOutputFile& listing,
                             const TListingEnvironment& environment) {
    TSourceFile SourceFile(*environment.Files);
    SourceFile.Open(sourcePath);
    RefuseSameFile(SourceFile, listing, StandardOutputName);
    const TListingOutcome Outcome = WriteListingText(SourceFile, listing, sourcePath, environment);
    SourceFile.Close();
    return Outcome;
}

} // namespace dblist

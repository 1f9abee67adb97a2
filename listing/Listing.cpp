#include "Listing.h"

#include "DateTime.h"
#include "EInOutError.h"
#include "ListingText.h"
#include "System.h"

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

// A part of an input: reads start offset bytes in and stop after length.
class TSlicedInput final : public TInputFile {
  public:
    TSlicedInput(std::unique_ptr<TInputFile> input, std::int64_t offset,
                 std::optional<std::int64_t> length)
        : Input(std::move(input)), Offset(offset), Length(length) {
        // A part that begins at or past the end of a file is empty, and
        // nothing is skipped: file systems refuse to seek far enough (ext4
        // past 16 TiB).
        const std::int64_t Whole = Input->Size();
        if (Whole != UnknownSize && Offset >= Whole)
            Length = 0;
        else
            Input->Skip(Offset);
    }

    std::size_t Read(std::span<std::uint8_t> buffer) override {
        if (Length)
            buffer = buffer.first(static_cast<std::size_t>(
                std::min<std::int64_t>(static_cast<std::int64_t>(buffer.size()), *Length - Done)));
        const std::size_t Count = buffer.empty() ? 0 : Input->Read(buffer);
        Done += static_cast<std::int64_t>(Count);
        return Count;
    }

    std::int64_t Size() override {
        const std::int64_t Whole = Input->Size();
        if (Whole == UnknownSize)
            return UnknownSize;
        const std::int64_t Rest = std::max<std::int64_t>(Whole - Offset, 0);
        return Length ? std::min(Rest, *Length) : Rest;
    }

    TFileVersion Version() override { return Input->Version(); }

    std::size_t ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) override {
        if (Length)
            buffer = buffer.first(static_cast<std::size_t>(std::clamp<std::int64_t>(
                *Length - offset, 0, static_cast<std::int64_t>(buffer.size()))));
        return buffer.empty() ? 0 : Input->ReadAt(Offset + offset, buffer);
    }

    TFileIdentity Identity() override { return Input->Identity(); }
    void Close() override { Input->Close(); }

  private:
    std::unique_ptr<TInputFile> Input;
    std::int64_t Offset;
    std::optional<std::int64_t> Length;
    std::int64_t Done = 0;
};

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

void TSourceFile::Open(const std::string& path) {
    Input = Files.OpenSource(path);
}

void TSourceFile::OpenStandardInput() {
    Input = Files.StandardInput();
}

void TSourceFile::Slice(std::int64_t offset, std::optional<std::int64_t> length) {
    if (!Input)
        throw EInOutError(ErrorFileNotOpen, std::string());
    Input = std::make_unique<TSlicedInput>(std::move(Input), offset, length);
}

std::int64_t TSourceFile::Size() {
    return File().Size();
}

std::size_t TSourceFile::ReadBlock(std::span<std::uint8_t> buffer) {
    return File().Read(buffer);
}

std::size_t TSourceFile::ReadAt(std::int64_t offset, std::span<std::uint8_t> buffer) {
    return File().ReadAt(offset, buffer);
}

TFileVersion TSourceFile::Version() {
    return File().Version();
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

std::string ShownFileName(const std::string& sourcePath) {
    std::string Name = ExtractFileName(sourcePath);
    for (char& Char : Name)
        if (static_cast<unsigned char>(Char) < 0x20 || Char == 0x7F)
            Char = '?';
    return Name;
}

std::string ListingHeader(const std::string& sourcePath, const std::string& dateTimeText) {
    return SystemText(";;Source File: " + ShownFileName(sourcePath) +
                      " Generate Date: " + dateTimeText + "\r\n");
}

std::string CurrentDateTimeText() {
    return DateTimeToStr(Now(), UserFormatSettings());
}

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

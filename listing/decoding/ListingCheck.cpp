/*
 * Tells whether a listing still matches its source and, if not, how it differs. CheckListing first
 * runs the conversion again into a text comparison, and equal text ends the matter. Otherwise it
 * opens the listing afresh and decodes it into TByteComparison, which holds the decoded bytes
 * against the source block by block. The result is then differing bytes, differing sizes or, where
 * both agree, a difference of form alone.
 */
#include "ListingCheck.h"

#include "EInOutError.h"
#include "ListingDecoder.h"
#include "TextComparison.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace dblist {
namespace {

// The listing's bytes compared with the source's as they are decoded.
class TByteComparison {
  public:
    explicit TByteComparison(TSourceFile& source) : Source(source), Buffer(1024 * 1024) {}

    // The decoder's pieces and the source's blocks need not line up: Begin and End keep the rest
    // of a block for the next piece. After a difference nothing more is taken, so Listed stays its
    // offset.
    void Take(std::span<const std::uint8_t> bytes) {
        while (!bytes.empty() && !Different) {
            if (Begin == End) {
                Begin = 0;
                End = Source.ReadBlock(Buffer);
                SourceRead += static_cast<std::int64_t>(End);
                if (End == 0) {
                    // The source has run out, but the surplus still counts: a source of 3 bytes
                    // and a listing of 5 leave SourceRead at 3 and Listed at 5.
                    Listed += static_cast<std::int64_t>(bytes.size());
                    return;
                }
            }
            const std::size_t Count = std::min(bytes.size(), End - Begin);
            const std::uint8_t* const Held = Buffer.data() + Begin;
            if (std::memcmp(bytes.data(), Held, Count) != 0) {
                Different = true;
                Listed +=
                    std::mismatch(bytes.data(), bytes.data() + Count, Held).first - bytes.data();
                return;
            }
            Listed += static_cast<std::int64_t>(Count);
            Begin += Count;
            bytes = bytes.subspan(Count);
        }
    }
    // The source's size, once the listing's bytes are all taken.
    std::int64_t SourceSize() {
        // Blocks already read are in SourceRead, so only the rest is added. This overwrites
        // Buffer, hence no Take may follow.
        for (std::size_t Read; (Read = Source.ReadBlock(Buffer)) != 0;)
            SourceRead += static_cast<std::int64_t>(Read);
        return SourceRead;
    }

    bool Different = false;
    // Bytes of the listing taken; at a difference, its offset.
    std::int64_t Listed = 0;

  private:
    TSourceFile& Source;
    std::vector<std::uint8_t> Buffer;
    std::size_t Begin = 0, End = 0;
    std::int64_t SourceRead = 0;
};

void OpenSource(TSourceFile& source, const std::string& sourcePath,
                const TListingOptions& options) {
    source.Open(sourcePath);
    if (options.Offset != 0 || options.Length)
        source.Slice(options.Offset, options.Length);
}

} // namespace

TListingCheck CheckListing(const std::string& listingPath, const std::string& sourcePath,
                           const TListingEnvironment& environment, const TListingOptions& options) {
    TListingOptions Options = options;
    Options.ReplaceWhole = false;
    TListingCheck Check;
    {
        const std::unique_ptr<TInputFile> Listing = environment.Files->OpenSource(listingPath);
        TTextComparison Text(*Listing);
        WriteListing(sourcePath, Text, environment, Options);
        Text.Close();
        Listing->Close();
        if (!Text.Differs())
            return Check;
        // Provisional: it stands only if the decoded bytes and the sizes below both agree.
        Check.Outcome = TListingCheck::TOutcome::FormDiffers;
        Check.Line = Text.DifferingLine();
    }
    const std::unique_ptr<TInputFile> Listing = environment.Files->OpenSource(listingPath);
    TSourceFile Source(*environment.Files);
    OpenSource(Source, sourcePath, options);
    TByteComparison Bytes(Source);
    DecodeListing(
        *Listing, listingPath, options.Format.Format,
        [&Bytes](std::span<const std::uint8_t> bytes) { Bytes.Take(bytes); }, options.Spelling);
    // Tested before the sizes, because after a difference Listed is an offset and not a size.
    if (Bytes.Different) {
        Check.Outcome = TListingCheck::TOutcome::BytesDiffer;
        Check.Offset = Bytes.Listed;
        return Check;
    }
    Check.ListedBytes = Bytes.Listed;
    Check.SourceBytes = Bytes.SourceSize();
    if (Check.ListedBytes != Check.SourceBytes)
        Check.Outcome = TListingCheck::TOutcome::SizesDiffer;
    return Check;
}

} // namespace dblist

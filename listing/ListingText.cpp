#include "ListingText.h"

#include "DbListingFormat.h"
#include "EInOutError.h"
#include "WriteBehindFile.h"

#include <algorithm>
#include <vector>

namespace dblist {
namespace {

// Reads a source part by part and hands each part's text to the output, in
// the format given.
class TListingWriter {
  public:
    TListingWriter(TSourceFile& source, TWriteBehindFile& output, const TListingFormat& format,
                   const TListingEnvironment& environment, const std::string& sourcePath)
        : Source(source), Output(output), Format(format), Environment(environment),
          SourcePath(sourcePath), Bytes(ListingReadSize) {}

    TListingOutcome Run() {
        std::span<char> Text = Output.Buffer();
        std::size_t Pending = Format.Start.copy(Text.data(), Format.Start.size());
        for (;;) {
            const std::size_t Count = Source.ReadBlock(Bytes);
            Pending += WriteLines({Bytes.data(), Count}, Text.data() + Pending);
            Total += static_cast<std::int64_t>(Count);
            Output.Write(Text.first(Pending));
            const std::int64_t Size = Source.Size();
            const bool Complete = IsComplete(Count, Size);
            const bool GoOn = ReportProgress(Size);
            if (Complete) {
                WriteEnd();
                return TListingOutcome::Written;
            }
            if (!GoOn)
                return TListingOutcome::Cancelled;
            Text = Output.Buffer();
            Pending = 0;
        }
    }

  private:
    // The lines of a part, block by block, so that positions restart with
    // every block.
    std::size_t WriteLines(std::span<const std::uint8_t> part, char* out) {
        std::size_t Length = 0;
        for (std::size_t At = 0; At < part.size(); At += ListingBlockSize)
            Length += Format.Lines(part.subspan(At, std::min(ListingBlockSize, part.size() - At)),
                                   Total + static_cast<std::int64_t>(At), out + Length);
        // The writer thread reads what was streamed past the cache.
        FinishUncachedText();
        return Length;
    }

    // Whether the bytes read make the whole source; a read that found
    // nothing short of that means the source shrank, which raises.
    bool IsComplete(std::size_t count, std::int64_t size) const {
        const bool Complete = size == UnknownSize ? count == 0 : size == Total;
        if (count == 0 && !Complete)
            throw EInOutError(ErrorReadBeyondEnd, SourcePath);
        return Complete;
    }

    // Whether the caller lets the conversion go on.
    bool ReportProgress(std::int64_t size) const {
        return !Environment.Progress || Environment.Progress(Total, size);
    }

    // What the format puts after the last line.
    void WriteEnd() {
        const std::string End = Format.End(Total);
        if (!End.empty())
            Output.Write(End);
    }

    TSourceFile& Source;
    TWriteBehindFile& Output;
    const TListingFormat& Format;
    const TListingEnvironment& Environment;
    const std::string& SourcePath;
    std::vector<std::uint8_t> Bytes;
    // Source bytes read so far.
    std::int64_t Total = 0;
};

// The header's text: the source's name and the time of the conversion.
std::string HeaderOf(const std::string& sourcePath, const TListingEnvironment& environment,
                     const TListingOptions& options) {
    return ListingHeader(options.FromStandardInput ? StandardInputHeaderName : sourcePath,
                         environment.DateTimeText ? environment.DateTimeText()
                                                  : CurrentDateTimeText());
}

// The text a writer thread takes is written past the cache, as the thread
// reads it on another core.
TFormatDbBlock* LinesFormatter(bool behind) {
    return behind ? FormatDbBlockUncached : FormatDbBlock;
}

} // namespace

TListingOutcome WriteListingText(TSourceFile& source, TOutputFile& listing,
                                 const std::string& sourcePath,
                                 const TListingEnvironment& environment,
                                 const TListingOptions& options) {
    // A plain file is written on a thread of its own while the next part is
    // formatted; devices and pipes are written in line.
    const bool Behind = listing.IsPlainFile();
    const TListingFormat Format = DbListingFormat(HeaderOf(sourcePath, environment, options),
                                                  options.Name, LinesFormatter(Behind));
    TWriteBehindFile Output(listing, Format.Start.size() + Format.LinesRoom(ListingReadSize),
                            Behind);
    TListingWriter Writer(source, Output, Format, environment, sourcePath);
    return Output.Run([&Writer] { return Writer.Run(); });
}

} // namespace dblist

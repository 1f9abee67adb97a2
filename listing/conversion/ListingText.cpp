#include "ListingText.h"

#include "DataNames.h"
#include "DbFormatter.h"
#include "EInOutError.h"
#include "FormatTable.h"
#include "ListingHeader.h"
#include "WriteBehindFile.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace dblist {
namespace {

// The format the options ask for, for a conversion of sourcePath now, of
// total bytes where known.
TListingFormat FormatOf(const std::string& sourcePath, const TListingEnvironment& environment,
                        const TListingOptions& options, TLineWriting writing, std::int64_t total) {
    TFormatInputs Inputs;
    Inputs.Total = total;
    Inputs.Target = options.Target;
    Inputs.SourceName = options.FromStandardInput ? StandardInputHeaderName : sourcePath;
    Inputs.Header = options.Header;
    if (options.Header == THeaderForm::Dated)
        Inputs.DateTimeText =
            environment.DateTimeText ? environment.DateTimeText() : CurrentDateTimeText();
    Inputs.DataName =
        DataNameFor(options.Format.Format, options.Name, sourcePath, options.FromStandardInput);
    Inputs.Choice = options.Format;
    Inputs.Spelling = options.Spelling;
    Inputs.Writing = writing;
    return ListingFormatFor(Inputs);
}

// The source's size before it is read, or UnknownSize, to fit the buffers
// and the formatter to it, and to be the total of a format that holds it. A
// format with a largest size refuses a source beyond it. One of any size
// takes a source that cannot tell it as one of unknown size, which fails,
// if at all, when asked after a read.
std::int64_t SizeBeforeReading(TSourceFile& source, const std::string& sourcePath,
                               const TFormatRow& row) {
    if (row.LargestSize != INT64_MAX || !row.WhyFixedTotal.empty()) {
        const std::int64_t Size = source.Size();
        RefuseBeyondLargest(row, Size, sourcePath);
        return Size;
    }
    try {
        return source.Size();
    } catch (const EInOutError&) {
        return UnknownSize;
    }
}

// Source bytes read at a time: whole blocks, or whole lines where the lines
// run on across parts. A source smaller than a part is read into a buffer
// of about its own size, so that a small file costs no large buffers.
std::size_t PartSize(const TListingFormat& format, std::int64_t sourceSize) {
    const std::size_t Unit = format.BlockSize != 0 ? format.BlockSize : format.LineBytes;
    const std::size_t Largest = ListingReadSize / Unit * Unit;
    if (sourceSize == UnknownSize || static_cast<std::uint64_t>(sourceSize) >= Largest)
        return Largest;
    const std::size_t Size = std::max(static_cast<std::size_t>(sourceSize), SmallestReadSize);
    return std::min((Size + Unit - 1) / Unit * Unit, Largest);
}

// The most characters the format puts after its lines: the length has the
// most digits, or an empty source gets text of its own.
std::size_t EndRoom(const TListingFormat& format) {
    if (format.FixedTotal != UnknownSize)
        return format.End(format.FixedTotal).size();
    return std::max(format.End(0).size(), format.End(INT64_MAX).size());
}

// Source bytes kept from the last reads, to be read again after the next:
// bytes that read otherwise mean the file was cut and written again.
inline constexpr std::size_t ReadAgainSize = 4096;

// What the source looks like after a read.
struct TSourceState {
    // Its size, or that of the snapshot, for the progress report.
    std::int64_t Size;
    bool Complete;
    enum class TChange { None, Shrunk, Changed } Change = TChange::None;
};
using TChange = TSourceState::TChange;

// Reads a source part by part and hands each part's text to the output, in
// the format given; the text after the lines goes with the last part.
class TListingWriter {
  public:
    // snapshot: the source's version before reading, which the listing must
    // be of, with size the bytes to list; none for a source that may grow.
    TListingWriter(TSourceFile& source, TWriteBehindFile& output, const TListingFormat& format,
                   const TFormatRow& row, std::size_t partSize,
                   const TListingEnvironment& environment, const std::string& sourcePath,
                   std::int64_t size, std::optional<TFileVersion> snapshot)
        : Source(source), Output(output), Format(format), Row(row), Environment(environment),
          SourcePath(sourcePath), PartBytes(partSize),
          Bytes(std::make_unique_for_overwrite<std::uint8_t[]>(partSize)), Snapshot(snapshot),
          LastSize(size) {}

    TListingOutcome Run() {
        std::span<char> Text = Output.Buffer();
        std::size_t Pending = Format.Start.copy(Text.data(), Format.Start.size());
        for (;;) {
            const std::size_t Count = Source.ReadBlock({Bytes.get(), PartBytes});
            Total += static_cast<std::int64_t>(Count);
            RefuseBeyondLargest(Row, Total, SourcePath);
            Pending += WriteLines({Bytes.get(), Count}, Total - static_cast<std::int64_t>(Count),
                                  Text.data() + Pending);
            const TSourceState State = StateAfter(Count, Text.first(Pending));
            if (State.Complete)
                Pending += Format.End(Total).copy(Text.data() + Pending, Text.size() - Pending);
            Output.Write(Text.first(Pending));
            RefuseChanged(State);
            const bool GoOn = ReportProgress(State.Size);
            if (State.Complete)
                return TListingOutcome::Written;
            if (!GoOn)
                return TListingOutcome::Cancelled;
            Text = Output.Buffer();
            Pending = 0;
        }
    }

  private:
    // The lines of a part: block by block where each block begins a line,
    // else the part at once.
    std::size_t WriteLines(std::span<const std::uint8_t> part, std::int64_t offset, char* out) {
        const std::size_t Block = Format.BlockSize != 0 ? Format.BlockSize : part.size();
        std::size_t Length = 0;
        for (std::size_t At = 0; At < part.size(); At += Block)
            Length += Format.Lines(part.subspan(At, std::min(Block, part.size() - At)),
                                   offset + static_cast<std::int64_t>(At), out + Length);
        // The writer thread reads what was streamed past the cache.
        FinishUncachedText();
        return Length;
    }

    // The source after a read of count bytes. The part's text goes with the
    // text after the lines when the source is complete, so it is written
    // after asking; but should asking fail, the part is written first.
    TSourceState StateAfter(std::size_t count, std::span<const char> text) {
        try {
            return Snapshot ? SnapshotState(count) : GrowingState(count);
        } catch (const EInOutError&) {
            Output.Write(text);
            throw;
        }
    }

    // Any move of the version, more bytes than it had, or a read that ends
    // short of its size means another file than the one the snapshot took.
    TSourceState SnapshotState(std::size_t count) {
        const bool Changed = Source.Version() != *Snapshot || Total > LastSize ||
                             (count < PartBytes && Total < LastSize);
        return {LastSize, !Changed && Total == LastSize,
                Changed ? TChange::Changed : TChange::None};
    }

    // The size now, which may have grown: complete once the bytes read reach
    // it. A source that shrank fails: its size is below the bytes read or
    // below what it was, or a read found nothing short of it, or bytes
    // already read now read otherwise (cut and written anew, past its old
    // size). A stream ends where a read finds nothing.
    TSourceState GrowingState(std::size_t count) {
        const std::int64_t Size = Source.Size();
        if (Size == UnknownSize)
            return {Size, count == 0};
        const bool Shrunk = Size < Total || (LastSize != UnknownSize && Size < LastSize) ||
                            (count == 0 && Size != Total) || !ReadAgainAlike(count);
        LastSize = Size;
        return {Size, !Shrunk && Size == Total, Shrunk ? TChange::Shrunk : TChange::None};
    }

    // Reads the bytes kept from before the last read again: true when they
    // are as they were. Then keeps the last of those read up to now.
    bool ReadAgainAlike(std::size_t count) {
        if (!Kept.empty()) {
            std::array<std::uint8_t, ReadAgainSize> Again;
            const std::int64_t From = Total - static_cast<std::int64_t>(count + Kept.size());
            const std::size_t Got = Source.ReadAt(From, {Again.data(), Kept.size()});
            if (!std::equal(Kept.begin(), Kept.end(), Again.begin(), Again.begin() + Got))
                return false;
        }
        const std::span<const std::uint8_t> Part{Bytes.get(), count};
        const std::span<const std::uint8_t> Last = Part.last(std::min(count, ReadAgainSize));
        Kept.insert(Kept.end(), Last.begin(), Last.end());
        if (Kept.size() > ReadAgainSize)
            Kept.erase(Kept.begin(), Kept.end() - ReadAgainSize);
        return true;
    }

    // Another process writing the source is what the system's sharing
    // violation names.
    void RefuseChanged(const TSourceState& state) const {
        if (state.Change == TChange::Changed)
            throw EInOutError(ErrorSharingViolation, SourceChangedText, SourcePath);
        if (state.Change == TChange::Shrunk)
            throw EInOutError(ErrorReadBeyondEnd, SourcePath);
    }

    // Whether the caller lets the conversion go on.
    bool ReportProgress(std::int64_t size) const {
        return !Environment.Progress || Environment.Progress(Total, size);
    }

    TSourceFile& Source;
    TWriteBehindFile& Output;
    const TListingFormat& Format;
    const TFormatRow& Row;
    const TListingEnvironment& Environment;
    const std::string& SourcePath;
    const std::size_t PartBytes;
    // Left uninitialised: only what a read fills is used.
    std::unique_ptr<std::uint8_t[]> Bytes;
    const std::optional<TFileVersion> Snapshot;
    // The size the source had at the last look: for a snapshot, the bytes to
    // list.
    std::int64_t LastSize;
    // Source bytes read so far.
    std::int64_t Total = 0;
    // The last bytes read before the last read.
    std::vector<std::uint8_t> Kept;
};

} // namespace

void RefuseOversizedSource(TSourceFile& source, const std::string& sourcePath,
                           const TListingOptions& options) {
    // A format of any size asks nothing here, before the listing is opened.
    const TFormatRow& Row = FormatRow(options.Format.Format);
    if (Row.LargestSize != INT64_MAX)
        RefuseBeyondLargest(Row, source.Size(), sourcePath);
}

TListingOutcome WriteListingText(TSourceFile& source, TOutputFile& listing,
                                 const std::string& sourcePath,
                                 const TListingEnvironment& environment,
                                 const TListingOptions& options) {
    // The version first: a change before the size is asked shows as one.
    std::optional<TFileVersion> Snapshot;
    if (options.Snapshot)
        Snapshot = source.Version();
    const TFormatRow& Row = FormatRow(options.Format.Format);
    const std::int64_t Size = SizeBeforeReading(source, sourcePath, Row);
    if (Size == UnknownSize)
        Snapshot.reset();
    const bool Small = Size != UnknownSize && Size < SmallSourceSize;
    // A plain file is written on a thread of its own while the next part is
    // formatted, and the text for it past the cache; devices and pipes are
    // written in line. A small text stays in the cache: it is written at once.
    const bool Behind = listing.IsPlainFile();
    const TListingFormat Format =
        FormatOf(sourcePath, environment, options,
                 {.Uncached = Behind && !Small, .SmallSource = Small}, Size);
    const std::size_t Part = PartSize(Format, Size);
    TWriteBehindFile Output(listing, Format.Start.size() + Format.LinesRoom(Part) + EndRoom(Format),
                            Behind);
    TListingWriter Writer(source, Output, Format, Row, Part, environment, sourcePath, Size,
                          Snapshot);
    return Output.Run([&Writer] { return Writer.Run(); });
}

std::int64_t WrittenListingSize(const std::string& sourcePath, std::int64_t listedSize,
                                const TListingEnvironment& environment,
                                const TListingOptions& options) {
    RefuseBeyondLargest(FormatRow(options.Format.Format), listedSize, sourcePath);
    return ListingTextSize(FormatOf(sourcePath, environment, options, {}, listedSize), listedSize);
}

} // namespace dblist

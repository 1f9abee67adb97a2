#include "ListingText.h"

#include "DataNames.h"
#include "DbFormatter.h"
#include "EInOutError.h"
#include "ListingFormats.h"
#include "WriteBehindFile.h"

#include <algorithm>
#include <memory>

namespace dblist {
namespace {

// The format the options ask for, for a conversion of sourcePath now, of
// total bytes where known.
TListingFormat FormatOf(const std::string& sourcePath, const TListingEnvironment& environment,
                        const TListingOptions& options, TLineWriting writing, std::int64_t total) {
    TFormatSetting Setting;
    Setting.Total = total;
    Setting.Target = options.Target;
    Setting.SourceName = options.FromStandardInput ? StandardInputHeaderName : sourcePath;
    Setting.DateTimeText =
        environment.DateTimeText ? environment.DateTimeText() : CurrentDateTimeText();
    Setting.DataName =
        DataNameFor(options.Format.Format, options.Name, sourcePath, options.FromStandardInput);
    Setting.Choice = options.Format;
    Setting.Writing = writing;
    return ListingFormatFor(Setting);
}

void RefuseBeyondLargest(TOutputFormat format, std::int64_t size, const std::string& sourcePath) {
    if (size != UnknownSize && size > LargestListedSize(format))
        throw EInOutError(ErrorFileTooLarge,
                          "Too large for the " + std::string(FormatName(format)) +
                              " format: its length is a 32-bit unsigned int, at most " +
                              std::to_string(LargestListedSize(format)) + " bytes",
                          sourcePath);
}

// The source's size before it is read, or UnknownSize, to fit the buffers
// and the formatter to it. A module or C file refuses a source too large
// for its length. The DB listing takes any size: a source that cannot tell
// it is read as one of unknown size, and fails where the DB listing's steps
// always asked, after each read.
std::int64_t SizeBeforeReading(TSourceFile& source, const std::string& sourcePath,
                               TOutputFormat format) {
    if (LargestListedSize(format) != INT64_MAX) {
        const std::int64_t Size = source.Size();
        RefuseBeyondLargest(format, Size, sourcePath);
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
    if (format.ExactTotal != UnknownSize)
        return format.End(format.ExactTotal).size();
    return std::max(format.End(0).size(), format.End(INT64_MAX).size());
}

// Reads a source part by part and hands each part's text to the output, in
// the format given; the text after the lines goes with the last part.
class TListingWriter {
  public:
    TListingWriter(TSourceFile& source, TWriteBehindFile& output, const TListingFormat& format,
                   TOutputFormat outputFormat, std::size_t partSize,
                   const TListingEnvironment& environment, const std::string& sourcePath)
        : Source(source), Output(output), Format(format), OutputFormat(outputFormat),
          Environment(environment), SourcePath(sourcePath), PartBytes(partSize),
          Bytes(std::make_unique_for_overwrite<std::uint8_t[]>(partSize)) {}

    TListingOutcome Run() {
        std::span<char> Text = Output.Buffer();
        std::size_t Pending = Format.Start.copy(Text.data(), Format.Start.size());
        for (;;) {
            const std::size_t Count = Source.ReadBlock({Bytes.get(), PartBytes});
            Total += static_cast<std::int64_t>(Count);
            RefuseBeyondLargest(OutputFormat, Total, SourcePath);
            Pending += WriteLines({Bytes.get(), Count}, Total - static_cast<std::int64_t>(Count),
                                  Text.data() + Pending);
            const std::int64_t Size = SizeAfter(Text.first(Pending));
            const bool Complete = IsComplete(Size, Count);
            if (Complete)
                Pending += Format.End(Total).copy(Text.data() + Pending, Text.size() - Pending);
            Output.Write(Text.first(Pending));
            RefuseShrunk(Count, Complete);
            const bool GoOn = ReportProgress(Size);
            if (Complete)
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

    // The source's size now. The part's text goes with the text after the
    // lines when the source is complete, so it is written after asking; but
    // should asking fail, the part is written first, as it always was.
    std::int64_t SizeAfter(std::span<const char> text) {
        try {
            return Source.Size();
        } catch (const EInOutError&) {
            Output.Write(text);
            throw;
        }
    }

    // Whether the bytes read make the whole source.
    bool IsComplete(std::int64_t size, std::size_t count) const {
        return size == UnknownSize ? count == 0 : size == Total;
    }

    // A read that found nothing short of the whole means the source shrank.
    void RefuseShrunk(std::size_t count, bool complete) const {
        if (count == 0 && !complete)
            throw EInOutError(ErrorReadBeyondEnd, SourcePath);
    }

    // Whether the caller lets the conversion go on.
    bool ReportProgress(std::int64_t size) const {
        return !Environment.Progress || Environment.Progress(Total, size);
    }

    TSourceFile& Source;
    TWriteBehindFile& Output;
    const TListingFormat& Format;
    const TOutputFormat OutputFormat;
    const TListingEnvironment& Environment;
    const std::string& SourcePath;
    const std::size_t PartBytes;
    // Left uninitialised: only what a read fills is used.
    std::unique_ptr<std::uint8_t[]> Bytes;
    // Source bytes read so far.
    std::int64_t Total = 0;
};

} // namespace

void RefuseOversizedSource(TSourceFile& source, const std::string& sourcePath,
                           const TListingOptions& options) {
    // The DB listing takes any size: nothing is asked here, before the
    // listing is opened.
    if (LargestListedSize(options.Format.Format) != INT64_MAX)
        RefuseBeyondLargest(options.Format.Format, source.Size(), sourcePath);
}

TListingOutcome WriteListingText(TSourceFile& source, TOutputFile& listing,
                                 const std::string& sourcePath,
                                 const TListingEnvironment& environment,
                                 const TListingOptions& options) {
    const std::int64_t Size = SizeBeforeReading(source, sourcePath, options.Format.Format);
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
    TListingWriter Writer(source, Output, Format, options.Format.Format, Part, environment,
                          sourcePath);
    return Output.Run([&Writer] { return Writer.Run(); });
}

std::int64_t WrittenListingSize(const std::string& sourcePath, std::int64_t listedSize,
                                const TListingEnvironment& environment,
                                const TListingOptions& options) {
    RefuseBeyondLargest(options.Format.Format, listedSize, sourcePath);
    return ListingTextSize(FormatOf(sourcePath, environment, options, {}, listedSize), listedSize);
}

} // namespace dblist

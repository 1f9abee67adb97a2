/*
 * Joins a start text, formatted data lines and an end text into one listing format, whose
 * callbacks share a single constant formatter that lives as long as any of them.
 */
#include "LineListingFormat.h"

#include <algorithm>
#include <memory>

namespace dblist {

TListingFormat LineListingFormat(std::string start, const TLineSpelling& spelling,
                                 std::size_t columns, TLineWriting writing, TListingEnd end) {
    // A small source gets default features, so the host's are not asked for.
    const auto Formatter = std::make_shared<const TLineFormatter>(
        spelling, columns, writing.SmallSource ? TProcessorFeatures{} : HostProcessorFeatures());
    TListingFormat Format;
    Format.Start = std::move(start);
    Format.LineBytes = columns;
    Format.Lines = [Formatter, Uncached = writing.Uncached](std::span<const std::uint8_t> block,
                                                            std::int64_t offset, char* out) {
        // Only the block at offset 0 opens with the first line's spelling, so a name placed there
        // appears once.
        const TBlockPlace Place = offset == 0 ? TBlockPlace::First : TBlockPlace::Later;
        return Uncached ? Formatter->FormatUncached(block.data(), block.size(), Place, out)
                        : Formatter->Format(block.data(), block.size(), Place, out);
    };
    // The text's first line may be longer or shorter than the others.
    Format.LinesRoom = [Formatter](std::size_t count) {
        return std::max(Formatter->BlockTextSize(count, TBlockPlace::First),
                        Formatter->BlockTextSize(count, TBlockPlace::Later)) +
               LineFormatterSlack;
    };
    // The formatter's size counts its closing text, which End writes; it is taken off here so that
    // this covers the lines alone.
    Format.LinesSize = [Formatter](std::int64_t total) {
        return Formatter->TextSize(total) -
               static_cast<std::int64_t>(Formatter->TextEnd(total).size());
    };
    Format.End = [Formatter, end = std::move(end)](std::int64_t total) {
        return std::string(Formatter->TextEnd(total)) + end(total);
    };
    return Format;
}

} // namespace dblist

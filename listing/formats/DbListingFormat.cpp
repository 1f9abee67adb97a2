// The DB listing as a format: the header line, DB lines of ten entries and,
// for a named listing, the name on the first line and the length after the
// last. Ten columns go to the DB formatter, faster there than the line
// engine that writes any other count (DbFormatter.h gives the figures).
#include "FormatInputs.h"

#include "DbFormatter.h"
#include "DbLine.h"
#include "LineListingFormat.h"
#include "ListingHeader.h"

#include <cstring>

namespace dblist {
namespace {

std::size_t PlainLines(TFormatDbBlock* formatter, std::span<const std::uint8_t> block, char* out) {
    return formatter(block.data(), block.size(), out);
}

// The lines with the name before the "DB" of the first. They are written
// past the room the name takes; the line break, the name and a space then
// fill that room and cover the first line's own line break.
std::size_t NamedLines(TFormatDbBlock* formatter, const std::string& name,
                       std::span<const std::uint8_t> block, char* out) {
    const std::string Prefix = "\r\n" + name + " ";
    const std::size_t Room = name.size() + 1;
    const std::size_t Length = PlainLines(formatter, block, out + Room);
    // Text streamed past the cache is in place before the name goes over it.
    FinishUncachedText();
    std::memcpy(out, Prefix.data(), Prefix.size());
    return Room + Length;
}

// What follows the last line of a named listing: the length, and for an
// empty source the label alone, so that both symbols exist.
std::string NamedListingEnd(const std::string& name, std::int64_t total) {
    if (name.empty())
        return std::string();
    return (total == 0 ? "\r\n" + name + ":" : std::string()) + "\r\n" + name + "_len EQU " +
           std::to_string(total) + "\r\n";
}

// The lines at ten columns, by the DB formatters, block by block.
TListingFormat TenColumnFormat(std::string header, std::string name, bool uncached) {
    TFormatDbBlock* const Formatter = uncached ? FormatDbBlockUncached : FormatDbBlock;
    TListingFormat Format;
    Format.Start = std::move(header);
    Format.LineBytes = ListingBytesPerLine;
    Format.BlockSize = ListingBlockSize;
    const std::size_t NameRoom = name.empty() ? 0 : name.size() + 1;
    Format.LinesRoom = [NameRoom](std::size_t count) {
        return NameRoom + FormattedDbBlockSize(count) + DbFormatterSlack;
    };
    Format.LinesSize = [NameRoom](std::int64_t total) {
        constexpr auto Block = static_cast<std::int64_t>(ListingBlockSize);
        return total == 0
                   ? 0
                   : static_cast<std::int64_t>(NameRoom) +
                         total / Block * static_cast<std::int64_t>(FormattedDbBlockSize(Block)) +
                         static_cast<std::int64_t>(
                             FormattedDbBlockSize(static_cast<std::size_t>(total % Block)));
    };
    Format.End = [name](std::int64_t total) { return NamedListingEnd(name, total); };
    if (name.empty())
        Format.Lines = [Formatter](std::span<const std::uint8_t> block, std::int64_t, char* out) {
            return PlainLines(Formatter, block, out);
        };
    else
        Format.Lines = [Formatter, name](std::span<const std::uint8_t> block, std::int64_t offset,
                                         char* out) {
            return offset == 0 && !block.empty() ? NamedLines(Formatter, name, block, out)
                                                 : PlainLines(Formatter, block, out);
        };
    return Format;
}

} // namespace

// Ten columns are the DB formatters' own: blocks of ListingBlockSize, each
// beginning a line. Any other count goes to the line formatter, whose lines
// run on across blocks.
TListingFormat DbListingFormat(const TFormatInputs& inputs) {
    std::string header = ListingHeader(inputs.SourceName, inputs.DateTimeText, inputs.Header);
    const std::string& name = inputs.DataName;
    const std::size_t columns = inputs.Choice.ColumnsOrDefault();
    const TLineWriting writing = inputs.Writing;
    if (columns == ListingBytesPerLine)
        return TenColumnFormat(std::move(header), name, writing.Uncached);
    const std::string FirstLineStart = "\r\n" + (name.empty() ? "" : name + " ") + "DB ";
    TLineSpelling Spelling = DbLines;
    Spelling.FirstLineStart = FirstLineStart;
    return LineListingFormat(std::move(header), Spelling, columns, writing,
                             [name](std::int64_t total) { return NamedListingEnd(name, total); });
}

} // namespace dblist

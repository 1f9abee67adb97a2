#include "DbListingFormat.h"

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
    return (total == 0 ? "\r\n" + name + ":" : std::string()) + "\r\n" + name + "_len EQU " +
           std::to_string(total) + "\r\n";
}

} // namespace

TListingFormat DbListingFormat(std::string header, std::string name, TFormatDbBlock* formatter) {
    TListingFormat Format;
    Format.Start = std::move(header);
    const std::size_t NameRoom = name.empty() ? 0 : name.size() + 1;
    Format.LinesRoom = [NameRoom](std::size_t count) {
        return NameRoom + FormattedDbBlockSize(count) + DbFormatterSlack;
    };
    if (name.empty()) {
        Format.Lines = [formatter](std::span<const std::uint8_t> block, std::int64_t, char* out) {
            return PlainLines(formatter, block, out);
        };
        Format.End = [](std::int64_t) { return std::string(); };
        return Format;
    }
    Format.Lines = [formatter, name](std::span<const std::uint8_t> block, std::int64_t offset,
                                     char* out) {
        return offset == 0 && !block.empty() ? NamedLines(formatter, name, block, out)
                                             : PlainLines(formatter, block, out);
    };
    Format.End = [name](std::int64_t total) { return NamedListingEnd(name, total); };
    return Format;
}

} // namespace dblist

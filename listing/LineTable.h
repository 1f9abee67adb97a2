// The portable way to write data lines: every entry, with the separator
// after it, stored from a table of 256 in one move; what spills past an
// entry is overwritten by the next one or by the line's end.
#pragma once

#include "LineFormatter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dblist::detail {

class TLineTable {
  public:
    // The spelling must keep to TLineSpelling's limits.
    explicit TLineTable(const TLineSpelling& spelling);

    // Each writes count entries (at least one) and the line's end, up to 15
    // characters past it, and returns where the line ends.
    char* WriteFirstLine(const std::uint8_t* bytes, std::size_t count, char* out) const;
    char* WriteLine(const std::uint8_t* bytes, std::size_t count, char* out) const;
    // Lines of columns entries each, every one beginning with LineStart.
    char* WriteLines(const std::uint8_t* bytes, std::size_t lines, std::size_t columns,
                     char* out) const;

  private:
    template <std::size_t Store>
    char* WriteEntries(const std::uint8_t* bytes, std::size_t count, char* out) const;
    char* WriteEntriesAndEnd(const std::uint8_t* bytes, std::size_t count, char* out) const;

    using TPiece = std::array<char, 16>;
    std::array<TPiece, 256> Entries{};
    TPiece Start{}, End{};
    std::size_t StartSize, EndSize, SeparatorSize, Step;
    std::string FirstStart;
};

} // namespace dblist::detail

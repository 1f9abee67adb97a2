// The portable way to write data lines: every entry, with the separator
// after it, stored from a table of 256 in one move; what spills past an
// entry is overwritten by the next one or by the line's end.
#pragma once

#include "LineFormatter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace dblist::detail {

template <std::size_t Step>
struct TLinePieces;

class TLineTable {
  public:
    // The spelling must keep to TLineSpelling's limits.
    explicit TLineTable(const TLineSpelling& spelling);

    // Each writes count entries (at least one) and the line's end, and up to
    // 16 characters past it, and returns where the line ends.
    char* WriteFirstLine(const std::uint8_t* bytes, std::size_t count, char* out) const;
    char* WriteLine(const std::uint8_t* bytes, std::size_t count, char* out) const {
        return WriteLines(bytes, 1, count, out);
    }
    // Lines of columns entries each, every one beginning with LineStart.
    char* WriteLines(const std::uint8_t* bytes, std::size_t lines, std::size_t columns,
                     char* out) const {
        return LinesWriter(*this, bytes, lines, columns, out);
    }

  private:
    // The writers for each width of an entry with its separator (3 to 16),
    // which they step by as a constant.
    template <std::size_t Step>
    static char* WriteEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                    std::size_t count, char* out);
    template <std::size_t Step>
    static char* WriteLinesOf(const TLineTable& table, const std::uint8_t* bytes, std::size_t lines,
                              std::size_t columns, char* out);
    template <std::size_t Step>
    TLinePieces<Step> Pieces() const;
    template <std::size_t... Steps>
    void ChooseWriters(std::size_t step, std::index_sequence<Steps...>);

    using TPiece = std::array<char, 16>;
    // Each entry with its separator, in 8 characters where that holds them,
    // else in 16.
    std::array<char, 256 * 16> Entries{};
    TPiece Start{}, End{};
    std::size_t StartSize, EndSize, SeparatorSize;
    std::string FirstStart;
    using TBodyWriter = char*(const TLineTable&, const std::uint8_t*, std::size_t, char*);
    using TLinesWriter = char*(const TLineTable&, const std::uint8_t*, std::size_t, std::size_t,
                               char*);
    TBodyWriter* BodyWriter = nullptr;
    TLinesWriter* LinesWriter = nullptr;
};

} // namespace dblist::detail

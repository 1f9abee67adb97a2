// The portable way to write data lines: every entry of a byte, with the
// separator after it, stored from a table of 256 in one move (stepped past
// by its own size where entries vary in width), and an entry of 2, 4 or 8
// bytes as its pieces around digits made by arithmetic; what spills
// past an entry is overwritten by the next one or by the line's end.
#pragma once

#include "LineSpelling.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace dblist::detail {

struct TLineEnds;
template <std::size_t Step>
struct TLinePieces;
template <std::size_t Store>
struct TVaryingPieces;
struct TSizedPieces;

class TLineTable {
  public:
    // The spelling must keep to TLineSpelling's limits.
    explicit TLineTable(const TLineSpelling& spelling);

    // Each writes the entries of count bytes (at least one entry) and the
    // line's end, and up to 16 characters past it, and returns where the
    // line ends.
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
    // The writers for each width of an entry of a byte with its separator
    // (3 to 16), which they step by as a constant, and for entries of
    // Bytes in either order.
    template <std::size_t Step>
    static char* WriteEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                    std::size_t count, char* out);
    template <std::size_t Step>
    static char* WriteLinesOf(const TLineTable& table, const std::uint8_t* bytes, std::size_t lines,
                              std::size_t columns, char* out);
    TLineEnds Ends() const;
    template <std::size_t Step>
    TLinePieces<Step> Pieces() const;
    template <std::size_t... Steps>
    void ChooseWriters(std::size_t step, std::index_sequence<Steps...>);
    // The writers for entries of varying width, stored in 8 or 16.
    template <std::size_t Store>
    static char* WriteVaryingEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                           std::size_t count, char* out);
    template <std::size_t Store>
    static char* WriteVaryingLinesOf(const TLineTable& table, const std::uint8_t* bytes,
                                     std::size_t lines, std::size_t columns, char* out);
    template <std::size_t Store>
    TVaryingPieces<Store> VaryingPieces() const;
    // Entries of varying width of at most 7 characters, each with its size.
    static char* WriteSizedEntriesAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                         std::size_t count, char* out);
    static char* WriteSizedLines(const TLineTable& table, const std::uint8_t* bytes,
                                 std::size_t lines, std::size_t columns, char* out);
    TSizedPieces SizedPieces() const;
    template <std::size_t Bytes, bool BigEndian>
    static char* WriteWordsAndEnd(const TLineTable& table, const std::uint8_t* bytes,
                                  std::size_t count, char* out);
    template <std::size_t Bytes, bool BigEndian>
    static char* WriteWordLines(const TLineTable& table, const std::uint8_t* bytes,
                                std::size_t lines, std::size_t columns, char* out);
    template <std::size_t Bytes, bool BigEndian>
    void ChooseWordWriters();

    using TPiece = std::array<char, 16>;
    // Each entry with its separator, in 8 characters where that holds them,
    // else in 16.
    std::array<char, 256 * 16> Entries{};
    // Each entry's characters with its separator, and where they are at
    // most 7, the entry in 8 with its size in the eighth.
    std::array<std::uint8_t, 256> EntrySizes{};
    std::array<std::uint64_t, 256> SizedEntries{};
    TPiece Start{}, End{};
    std::size_t StartSize, EndSize, SeparatorSize;
    std::string FirstStart;
    // Entries of several bytes: the prefix, and the suffix with the
    // separator, their sizes, and what turns a digit past 9 into its letter.
    TPiece WordPrefix{}, WordSuffix{};
    std::size_t WordPrefixSize = 0, WordSuffixSize = 0;
    std::uint64_t LetterGap = 0;
    using TBodyWriter = char*(const TLineTable&, const std::uint8_t*, std::size_t, char*);
    using TLinesWriter = char*(const TLineTable&, const std::uint8_t*, std::size_t, std::size_t,
                               char*);
    TBodyWriter* BodyWriter = nullptr;
    TLinesWriter* LinesWriter = nullptr;
};

} // namespace dblist::detail

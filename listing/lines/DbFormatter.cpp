#include "DbFormatter.h"
#include "DbFormatterPrivate.h"
#include "UncachedCopy.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace dblist {
namespace {

// Every entry as "0XXh," in eight bytes, so that one unaligned store writes
// it; the three spare bytes are overwritten by the next entry or line.
struct TEntryTable {
    std::array<std::array<char, 8>, 256> Entries{};
    constexpr TEntryTable() {
        constexpr char Digits[] = "0123456789ABCDEF";
        for (int Value = 0; Value < 256; ++Value)
            Entries[Value] = {'0', Digits[Value >> 4], Digits[Value & 15], 'h', ',', 0, 0, 0};
    }
};
constexpr TEntryTable EntryTable;

// The line's start in eight bytes, for the same one store.
constexpr std::array<char, 8> LineStart = [] {
    std::array<char, 8> Start{};
    for (std::size_t At = 0; At < DbLineStartLength; ++At)
        Start[At] = DbLineStart[At];
    return Start;
}();

inline void Store8(char* out, const std::array<char, 8>& bytes) {
    std::memcpy(out, bytes.data(), 8);
}

// A line of count entries; its last comma is left past the returned end,
// where the next line's CR LF or the slack takes it.
inline char* FormatLine(const std::uint8_t* bytes, std::size_t count, char* out) {
    Store8(out, LineStart);
    out += DbLineStartLength;
    for (std::size_t At = 0; At < count; ++At, out += DbEntryLength)
        Store8(out, EntryTable.Entries[bytes[At]]);
    return out - 1;
}

// The formatters of this processor, probed once.
const std::vector<TDbFormatter>& Formatters() {
    static const std::vector<TDbFormatter> Found = DbFormattersFor(HostProcessorFeatures());
    return Found;
}

} // namespace

namespace detail {

std::size_t FormatDbBlockPortable(const std::uint8_t* block, std::size_t count, char* out) {
    char* const Start = out;
    const std::size_t Rest = count % ListingBytesPerLine;
    const std::uint8_t* const FullLinesEnd = block + (count - Rest);
    for (; block != FullLinesEnd; block += ListingBytesPerLine)
        out = FormatLine(block, ListingBytesPerLine, out);
    if (Rest != 0)
        out = FormatLine(block, Rest, out);
    return static_cast<std::size_t>(out - Start);
}

} // namespace detail

std::vector<TDbFormatter> DbFormattersFor(const TProcessorFeatures& features) {
    std::vector<TDbFormatter> Runnable = {{"table", detail::FormatDbBlockPortable}};
    for (const detail::TVectorFormatter& Vector : detail::X86VectorFormatters())
        if (Vector.RunsOn(features))
            Runnable.push_back(Vector.Formatter);
    return Runnable;
}

std::size_t FormatDbBlock(const std::uint8_t* block, std::size_t count, char* out) {
    static TFormatDbBlock* const Best = Formatters().back().Format;
    return Best(block, count, out);
}

std::size_t FormatDbBlockUncached(const std::uint8_t* block, std::size_t count, char* out) {
    if (!detail::CopiesUncached)
        return FormatDbBlock(block, count, out);
    constexpr std::size_t PieceBytes = 2000;
    static_assert(PieceBytes % ListingBytesPerLine == 0, "a piece ends a line");
    return detail::FormatInPiecesUncached<FormattedDbBlockSize(PieceBytes) + DbFormatterSlack>(
        block, count, PieceBytes, out, FormatDbBlock);
}

void FinishUncachedText() {
#ifdef __SSE2__
    _mm_sfence();
#endif
}

std::span<const TDbFormatter> AvailableDbFormatters() {
    return Formatters();
}

} // namespace dblist

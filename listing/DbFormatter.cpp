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
constexpr std::array<char, 8> LineStart = {'\r', '\n', 'D', 'B', ' ', 0, 0, 0};

inline void Store8(char* out, const std::array<char, 8>& bytes) {
    std::memcpy(out, bytes.data(), 8);
}

// A line of count entries; its last comma is left past the returned end,
// where the next line's CR LF or the slack takes it.
inline char* FormatLine(const std::uint8_t* bytes, std::size_t count, char* out) {
    Store8(out, LineStart);
    out += 5;
    for (std::size_t At = 0; At < count; ++At, out += 5)
        Store8(out, EntryTable.Entries[bytes[At]]);
    return out - 1;
}

// The formatters of this processor, probed once.
std::vector<TDbFormatter> ProbeFormatters() {
    std::vector<TDbFormatter> Found = {{"table", detail::FormatDbBlockPortable}};
    const detail::TVectorFormatters Vector = detail::X86VectorFormatters();
    if (Vector.Ssse3 != nullptr)
        Found.push_back({"ssse3", Vector.Ssse3});
    if (Vector.Avx2 != nullptr)
        Found.push_back({"avx2", Vector.Avx2});
    if (Vector.Avx512 != nullptr)
        Found.push_back({"avx512vbmi", Vector.Avx512});
    return Found;
}

const std::vector<TDbFormatter>& Formatters() {
    static const std::vector<TDbFormatter> Found = ProbeFormatters();
    return Found;
}

} // namespace

namespace detail {

std::size_t FormatDbBlockPortable(const std::uint8_t* block, std::size_t count, char* out) {
    char* const Start = out;
    const std::uint8_t* const FullLinesEnd = block + count / 10 * 10;
    for (; block != FullLinesEnd; block += 10)
        out = FormatLine(block, 10, out);
    if (count % 10 != 0)
        out = FormatLine(block, count % 10, out);
    return static_cast<std::size_t>(out - Start);
}

} // namespace detail

std::size_t FormatDbBlock(const std::uint8_t* block, std::size_t count, char* out) {
    static TFormatDbBlock* const Best = Formatters().back().Format;
    return Best(block, count, out);
}

std::size_t FormatDbBlockUncached(const std::uint8_t* block, std::size_t count, char* out) {
#ifdef __SSE2__
    // Formatted in pieces of whole lines into a buffer that stays in the
    // nearest cache, then streamed out.
    constexpr std::size_t PieceBytes = 2000;
    alignas(64) char Piece[FormattedDbBlockSize(PieceBytes) + DbFormatterSlack];
    std::size_t Written = 0;
    for (std::size_t At = 0; At < count; At += PieceBytes) {
        const std::size_t Length =
            FormatDbBlock(block + At, std::min(PieceBytes, count - At), Piece);
        detail::CopyUncached(out + Written, Piece, Length);
        Written += Length;
    }
    return Written;
#else
    return FormatDbBlock(block, count, out);
#endif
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

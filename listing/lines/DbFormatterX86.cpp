// The vector formatters of x86-64: a line of ten bytes from one 16-byte load,
// written as 64 bytes (four, two or one store) whose last ten the next line
// overwrites. Each output byte is picked by a shuffle table built from the
// line's layout: a source byte's high or low nibble, looked up as a
// hexadecimal digit, or a constant. They are compiled for their instruction
// sets with target attributes and chosen at run time, so the program still
// runs on any x86-64 processor.
#include "DbFormatterPrivate.h"

#include <immintrin.h>

#include <algorithm>
#include <cstring>

namespace dblist::detail {

namespace {

// For each of a line's first 64 output bytes: which source byte it shows
// (Spread), whether it shows the high or the low nibble (the masks keep
// 0x0F of the one it shows), and what to add to the digit '0' that a zero
// nibble gives to make a constant character.
struct TShuffleTables {
    alignas(64) std::uint8_t Spread[64];
    alignas(64) std::uint8_t MaskHigh[64];
    alignas(64) std::uint8_t MaskLow[64];
    alignas(64) std::uint8_t Adjust[64];
    // The same source bytes for a permute across all 64 bytes, which takes
    // the index's low six bits and has no zeroing bit.
    alignas(64) std::uint8_t Permute[64];
    alignas(64) char Digits[64];
};

constexpr TShuffleTables MakeShuffleTables() {
    constexpr TLineLayout Layout;
    TShuffleTables Tables{};
    for (std::size_t At = 0; At < 64; ++At) {
        const bool Constant = Layout.Kinds[At] == TLineLayout::Constant;
        Tables.Spread[At] = Constant ? 0x80 : Layout.Byte[At];
        Tables.MaskHigh[At] = Layout.Kinds[At] == TLineLayout::High ? 0x0F : 0;
        Tables.MaskLow[At] = Layout.Kinds[At] == TLineLayout::Low ? 0x0F : 0;
        Tables.Adjust[At] = static_cast<std::uint8_t>(Layout.Character[At] - '0');
    }
    for (std::size_t At = 0; At < 64; ++At) {
        Tables.Permute[At] = Tables.Spread[At] & 0x3F;
        Tables.Digits[At] = "0123456789ABCDEF"[At % 16];
    }
    return Tables;
}

constexpr TShuffleTables Tables = MakeShuffleTables();

// Bytes of source a line takes, and of text it gives when it is full.
constexpr std::size_t LineBytes = ListingBytesPerLine;
constexpr std::size_t LineText = DbLineLength(LineBytes);
static_assert(LineText <= 64, "a line fits one 64-byte store");
// A line loads 16 bytes: lines that start closer than this to the block's
// end are formatted from a padded copy.
constexpr std::size_t LoadBytes = 16;

template <typename T>
const T* As(const void* table) {
    return static_cast<const T*>(table);
}

__attribute__((target("ssse3"))) inline void FormatLineSsse3(const std::uint8_t* bytes, char* out) {
    const __m128i Source = _mm_loadu_si128(As<__m128i>(bytes));
    const __m128i Digits = _mm_load_si128(As<__m128i>(Tables.Digits));
    for (int Part = 0; Part < 4; ++Part) {
        const __m128i Spread =
            _mm_shuffle_epi8(Source, _mm_load_si128(As<__m128i>(Tables.Spread) + Part));
        const __m128i Nibbles =
            _mm_or_si128(_mm_and_si128(_mm_srli_epi16(Spread, 4),
                                       _mm_load_si128(As<__m128i>(Tables.MaskHigh) + Part)),
                         _mm_and_si128(Spread, _mm_load_si128(As<__m128i>(Tables.MaskLow) + Part)));
        const __m128i Text = _mm_add_epi8(_mm_shuffle_epi8(Digits, Nibbles),
                                          _mm_load_si128(As<__m128i>(Tables.Adjust) + Part));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + Part, Text);
    }
}

__attribute__((target("avx2"))) inline void FormatLineAvx2(const std::uint8_t* bytes, char* out) {
    // Both 128-bit lanes hold the line's bytes, as the shuffles stay in lanes.
    const __m256i Source = _mm256_broadcastsi128_si256(_mm_loadu_si128(As<__m128i>(bytes)));
    const __m256i Digits = _mm256_load_si256(As<__m256i>(Tables.Digits));
    for (int Part = 0; Part < 2; ++Part) {
        const __m256i Spread =
            _mm256_shuffle_epi8(Source, _mm256_load_si256(As<__m256i>(Tables.Spread) + Part));
        const __m256i Nibbles = _mm256_or_si256(
            _mm256_and_si256(_mm256_srli_epi16(Spread, 4),
                             _mm256_load_si256(As<__m256i>(Tables.MaskHigh) + Part)),
            _mm256_and_si256(Spread, _mm256_load_si256(As<__m256i>(Tables.MaskLow) + Part)));
        const __m256i Text = _mm256_add_epi8(_mm256_shuffle_epi8(Digits, Nibbles),
                                             _mm256_load_si256(As<__m256i>(Tables.Adjust) + Part));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + Part, Text);
    }
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) inline void
FormatLineAvx512(const std::uint8_t* bytes, char* out) {
    // The zero-masking forms with every lane kept: GCC 12 warns of the plain
    // forms' undefined start value as uninitialised.
    const __m512i Source =
        _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_loadu_si128(As<__m128i>(bytes)));
    const __m512i Spread = _mm512_maskz_permutexvar_epi8(
        ~__mmask64{0}, _mm512_load_si512(As<__m512i>(Tables.Permute)), Source);
    const __m512i Nibbles =
        _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(Spread, 4),
                                         _mm512_load_si512(As<__m512i>(Tables.MaskHigh))),
                        _mm512_and_si512(Spread, _mm512_load_si512(As<__m512i>(Tables.MaskLow))));
    const __m512i Text =
        _mm512_add_epi8(_mm512_shuffle_epi8(_mm512_load_si512(As<__m512i>(Tables.Digits)), Nibbles),
                        _mm512_load_si512(As<__m512i>(Tables.Adjust)));
    _mm512_storeu_si512(out, Text);
}

// The block's end: at most a full line and a part, which are formatted from
// a zero-padded copy so that no load reaches past the block.
template <typename TLine>
inline char* FormatTail(const std::uint8_t* bytes, std::size_t count, char* out, TLine line) {
    alignas(16) std::uint8_t Padded[LoadBytes + LineBytes] = {};
    std::memcpy(Padded, bytes, count);
    for (std::size_t At = 0; At < count; At += LineBytes) {
        line(Padded + At, out);
        out += DbLineLength(std::min(count - At, LineBytes));
    }
    return out;
}

__attribute__((target("ssse3"))) std::size_t FormatDbBlockSsse3(const std::uint8_t* block,
                                                                std::size_t count, char* out) {
    char* const Start = out;
    for (; count >= LoadBytes; count -= LineBytes, block += LineBytes, out += LineText)
        FormatLineSsse3(block, out);
    if (count > 0)
        out = FormatTail(block, count, out,
                         [](const std::uint8_t* bytes, char* at) { FormatLineSsse3(bytes, at); });
    return static_cast<std::size_t>(out - Start);
}

__attribute__((target("avx2"))) std::size_t FormatDbBlockAvx2(const std::uint8_t* block,
                                                              std::size_t count, char* out) {
    char* const Start = out;
    for (; count >= LoadBytes; count -= LineBytes, block += LineBytes, out += LineText)
        FormatLineAvx2(block, out);
    if (count > 0)
        out = FormatTail(block, count, out,
                         [](const std::uint8_t* bytes, char* at) { FormatLineAvx2(bytes, at); });
    return static_cast<std::size_t>(out - Start);
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) std::size_t
FormatDbBlockAvx512(const std::uint8_t* block, std::size_t count, char* out) {
    char* const Start = out;
    for (; count >= LoadBytes; count -= LineBytes, block += LineBytes, out += LineText)
        FormatLineAvx512(block, out);
    if (count > 0)
        out = FormatTail(block, count, out,
                         [](const std::uint8_t* bytes, char* at) { FormatLineAvx512(bytes, at); });
    return static_cast<std::size_t>(out - Start);
}

// Each needs every instruction set its target attribute names.
constexpr TVectorFormatter VectorFormatters[] = {
    {{"ssse3", FormatDbBlockSsse3}, [](const TProcessorFeatures& has) { return has.Ssse3; }},
    {{"avx2", FormatDbBlockAvx2}, [](const TProcessorFeatures& has) { return has.Avx2; }},
    {{"avx512vbmi", FormatDbBlockAvx512}, RunsAvx512Vbmi},
};

} // namespace

std::span<const TVectorFormatter> X86VectorFormatters() {
    return VectorFormatters;
}

} // namespace dblist::detail

// The vector kernels of x86-64 over a line template. SSSE3 and AVX2 turn
// each lane's 8 source bytes into their digits in order (high, low, high,
// low ...), 16 characters, which a shuffle by the template's indexes places,
// and add the constants: SSSE3 a lane at a time, AVX2 two. AVX-512 VBMI
// turns a group's 64 source bytes into two tables, their high digits and
// their low digits, once for several windows of 64 characters, each of which
// one permute picks from both. They are compiled for their instruction sets
// with target attributes and chosen at run time.
#include "LineTemplate.h"

#include <algorithm>
#include <iterator>

#include <immintrin.h>

namespace dblist::detail {

namespace {

template <typename T>
const T* At(const void* table, std::size_t offset) {
    return reinterpret_cast<const T*>(static_cast<const std::uint8_t*>(table) + offset);
}

// The template's tables, held where the stores of text, which may alias
// anything, cannot make the compiler read them again.
struct TTables {
    explicit TTables(const TLineTemplate& run)
        : Sources(run.Sources.data()), Indexes(run.Indexes()), Constants(run.Constants()),
          DigitMasks(run.DigitMasks.data()), Windows(run.Windows), GroupWindows(run.GroupWindows),
          Bytes(run.Bytes), Text(run.Text) {}
    const std::uint32_t* Sources;
    const std::uint8_t *Indexes, *Constants;
    const std::uint64_t* DigitMasks;
    std::size_t Windows, GroupWindows, Bytes, Text;
};

__attribute__((target("ssse3"))) char*
FormatRunsSsse3(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs, char* out) {
    const TTables Run(run);
    const __m128i Digits = _mm_load_si128(At<__m128i>(run.Digits.data(), 0));
    const __m128i Nibble = _mm_set1_epi8(0x0F);
    for (; runs > 0; --runs, bytes += Run.Bytes, out += Run.Text)
        for (std::size_t Window = 0; Window < Run.Windows; ++Window) {
            const __m128i Source = _mm_loadl_epi64(At<__m128i>(bytes, Run.Sources[Window]));
            const __m128i Nibbles = _mm_unpacklo_epi8(
                _mm_and_si128(_mm_srli_epi16(Source, 4), Nibble), _mm_and_si128(Source, Nibble));
            const __m128i Hex = _mm_shuffle_epi8(Digits, Nibbles);
            const __m128i Text = _mm_or_si128(
                _mm_shuffle_epi8(Hex, _mm_load_si128(At<__m128i>(Run.Indexes, 16 * Window))),
                _mm_load_si128(At<__m128i>(Run.Constants, 16 * Window)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + Window, Text);
        }
    return out;
}

__attribute__((target("avx2"))) char*
FormatRunsAvx2(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs, char* out) {
    const TTables Run(run);
    const __m256i Digits =
        _mm256_broadcastsi128_si256(_mm_load_si128(At<__m128i>(run.Digits.data(), 0)));
    const __m256i Nibble = _mm256_set1_epi8(0x0F);
    for (; runs > 0; --runs, bytes += Run.Bytes, out += Run.Text)
        for (std::size_t Window = 0; Window < Run.Windows; ++Window) {
            const __m256i Source =
                _mm256_set_m128i(_mm_loadl_epi64(At<__m128i>(bytes, Run.Sources[2 * Window + 1])),
                                 _mm_loadl_epi64(At<__m128i>(bytes, Run.Sources[2 * Window])));
            const __m256i Nibbles =
                _mm256_unpacklo_epi8(_mm256_and_si256(_mm256_srli_epi16(Source, 4), Nibble),
                                     _mm256_and_si256(Source, Nibble));
            const __m256i Hex = _mm256_shuffle_epi8(Digits, Nibbles);
            const __m256i Text = _mm256_or_si256(
                _mm256_shuffle_epi8(Hex, _mm256_load_si256(At<__m256i>(Run.Indexes, 32 * Window))),
                _mm256_load_si256(At<__m256i>(Run.Constants, 32 * Window)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + Window, Text);
        }
    return out;
}

// A group's 64 source bytes give two tables, their high digits and their
// low digits, from which one two-table permute a window picks its digits;
// where it picks none, the index itself, which holds the constant, stays.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) char*
FormatRunsAvx512(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs, char* out) {
    const TTables Run(run);
    // The zero-masking forms with every lane kept: GCC 12 warns of the plain
    // forms' undefined start value as uninitialised.
    const __m512i Digits =
        _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(At<__m128i>(run.Digits.data(), 0)));
    const __m512i Nibble = _mm512_set1_epi8(0x0F);
    for (; runs > 0; --runs, bytes += Run.Bytes, out += Run.Text)
        for (std::size_t First = 0, Group = 0; First < Run.Windows;
             First += Run.GroupWindows, ++Group) {
            const __m512i Source = _mm512_loadu_si512(bytes + Run.Sources[Group]);
            const __m512i High =
                _mm512_shuffle_epi8(Digits, _mm512_and_si512(_mm512_srli_epi16(Source, 4), Nibble));
            const __m512i Low = _mm512_shuffle_epi8(Digits, _mm512_and_si512(Source, Nibble));
            const std::size_t End = std::min(First + Run.GroupWindows, Run.Windows);
            for (std::size_t Window = First; Window < End; ++Window) {
                const __m512i Text = _mm512_mask2_permutex2var_epi8(
                    High, _mm512_load_si512(At<__m512i>(Run.Indexes, 64 * Window)),
                    Run.DigitMasks[Window], Low);
                _mm512_storeu_si512(out + 64 * Window, Text);
            }
        }
    return out;
}

// Octal digits of a group's 32 source bytes in three planes, the two most
// significant digits' in one table and the least significant's in the other,
// from which one two-table permute a window picks as for hexadecimal.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) char*
FormatOctalRunsAvx512(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs,
                      char* out) {
    const TTables Run(run);
    const __m512i Zero = _mm512_set1_epi8('0');
    const __m512i Two = _mm512_set1_epi8(3), Three = _mm512_set1_epi8(7);
    for (; runs > 0; --runs, bytes += Run.Bytes, out += Run.Text)
        for (std::size_t First = 0, Group = 0; First < Run.Windows;
             First += Run.GroupWindows, ++Group) {
            const __m512i Source = _mm512_maskz_loadu_epi8(0xFFFFFFFF, bytes + Run.Sources[Group]);
            const __m512i Top =
                _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(Source, 6), Two), Zero);
            const __m512i Middle =
                _mm512_or_si512(_mm512_and_si512(_mm512_srli_epi16(Source, 3), Three), Zero);
            const __m512i Bottom = _mm512_or_si512(_mm512_and_si512(Source, Three), Zero);
            // The low halves of both: Top's then Middle's 32 digits.
            const __m512i Upper =
                _mm512_maskz_shuffle_i64x2(static_cast<__mmask8>(0xFF), Top, Middle, 0x44);
            const std::size_t End = std::min(First + Run.GroupWindows, Run.Windows);
            for (std::size_t Window = First; Window < End; ++Window) {
                const __m512i Text = _mm512_mask2_permutex2var_epi8(
                    Upper, _mm512_load_si512(At<__m512i>(Run.Indexes, 64 * Window)),
                    Run.DigitMasks[Window], Bottom);
                _mm512_storeu_si512(out + 64 * Window, Text);
            }
        }
    return out;
}

// Digits from two tables of 16, each window's characters picked from both
// by two indexes: hexadecimal digits of a lane's 16 source bytes, where
// numbers of 8 bytes make a lane show more than 8; or octal ones of its 8,
// the two most significant planes in the first table, the least in the
// second. SSSE3 a lane at a time, AVX2 two.
template <bool Octal>
__attribute__((target("ssse3"))) inline void TwoDigitTables(__m128i source, __m128i digits,
                                                            __m128i& first, __m128i& second) {
    const __m128i Nibble = _mm_set1_epi8(0x0F);
    if constexpr (Octal) {
        const __m128i Zero = _mm_set1_epi8('0');
        const __m128i Top = _mm_and_si128(_mm_srli_epi16(source, 6), _mm_set1_epi8(3));
        const __m128i Middle = _mm_and_si128(_mm_srli_epi16(source, 3), _mm_set1_epi8(7));
        first = _mm_or_si128(_mm_unpacklo_epi64(Top, Middle), Zero);
        second = _mm_or_si128(_mm_and_si128(source, _mm_set1_epi8(7)), Zero);
    } else {
        const __m128i High = _mm_and_si128(_mm_srli_epi16(source, 4), Nibble);
        const __m128i Low = _mm_and_si128(source, Nibble);
        first = _mm_shuffle_epi8(digits, _mm_unpacklo_epi8(High, Low));
        second = _mm_shuffle_epi8(digits, _mm_unpackhi_epi8(High, Low));
    }
}

template <bool Octal>
__attribute__((target("ssse3"))) char* FormatTwoTableRunsSsse3(const TLineTemplate& run,
                                                               const std::uint8_t* bytes,
                                                               std::size_t runs, char* out) {
    const TTables Run(run);
    const std::uint8_t* const HighIndexes = run.HighIndexes();
    const __m128i Digits = _mm_load_si128(At<__m128i>(run.Digits.data(), 0));
    for (; runs > 0; --runs, bytes += Run.Bytes, out += Run.Text)
        for (std::size_t Window = 0; Window < Run.Windows; ++Window) {
            const std::uint8_t* const From = bytes + Run.Sources[Window];
            const __m128i Source = Octal ? _mm_loadl_epi64(At<__m128i>(From, 0))
                                         : _mm_loadu_si128(At<__m128i>(From, 0));
            __m128i First, Second;
            TwoDigitTables<Octal>(Source, Digits, First, Second);
            const __m128i Text = _mm_or_si128(
                _mm_or_si128(
                    _mm_shuffle_epi8(First, _mm_load_si128(At<__m128i>(Run.Indexes, 16 * Window))),
                    _mm_shuffle_epi8(Second,
                                     _mm_load_si128(At<__m128i>(HighIndexes, 16 * Window)))),
                _mm_load_si128(At<__m128i>(Run.Constants, 16 * Window)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + Window, Text);
        }
    return out;
}

template <bool Octal>
__attribute__((target("avx2"))) char* FormatTwoTableRunsAvx2(const TLineTemplate& run,
                                                             const std::uint8_t* bytes,
                                                             std::size_t runs, char* out) {
    const TTables Run(run);
    const std::uint8_t* const HighIndexes = run.HighIndexes();
    const __m256i Digits =
        _mm256_broadcastsi128_si256(_mm_load_si128(At<__m128i>(run.Digits.data(), 0)));
    const __m256i Nibble = _mm256_set1_epi8(0x0F);
    const auto Load = [&bytes](std::uint32_t from) {
        return Octal ? _mm_loadl_epi64(At<__m128i>(bytes, from))
                     : _mm_loadu_si128(At<__m128i>(bytes, from));
    };
    for (; runs > 0; --runs, bytes += Run.Bytes, out += Run.Text)
        for (std::size_t Window = 0; Window < Run.Windows; ++Window) {
            const __m256i Source =
                _mm256_set_m128i(Load(Run.Sources[2 * Window + 1]), Load(Run.Sources[2 * Window]));
            __m256i First, Second;
            if constexpr (Octal) {
                const __m256i Zero = _mm256_set1_epi8('0'), Seven = _mm256_set1_epi8(7);
                const __m256i Top =
                    _mm256_and_si256(_mm256_srli_epi16(Source, 6), _mm256_set1_epi8(3));
                const __m256i Middle = _mm256_and_si256(_mm256_srli_epi16(Source, 3), Seven);
                First = _mm256_or_si256(_mm256_unpacklo_epi64(Top, Middle), Zero);
                Second = _mm256_or_si256(_mm256_and_si256(Source, Seven), Zero);
            } else {
                const __m256i High = _mm256_and_si256(_mm256_srli_epi16(Source, 4), Nibble);
                const __m256i Low = _mm256_and_si256(Source, Nibble);
                First = _mm256_shuffle_epi8(Digits, _mm256_unpacklo_epi8(High, Low));
                Second = _mm256_shuffle_epi8(Digits, _mm256_unpackhi_epi8(High, Low));
            }
            const __m256i Text = _mm256_or_si256(
                _mm256_or_si256(
                    _mm256_shuffle_epi8(First,
                                        _mm256_load_si256(At<__m256i>(Run.Indexes, 32 * Window))),
                    _mm256_shuffle_epi8(Second,
                                        _mm256_load_si256(At<__m256i>(HighIndexes, 32 * Window)))),
                _mm256_load_si256(At<__m256i>(Run.Constants, 32 * Window)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + Window, Text);
        }
    return out;
}

constexpr TKernelWay Ssse3Ways[] = {
    {TLineDigits::Hex, {16, 1, 8, 8, 1, TWindowShape::Interleaved}, FormatRunsSsse3},
    {TLineDigits::Hex,
     {16, 1, 16, 16, 1, TWindowShape::Interleaved, true},
     FormatTwoTableRunsSsse3<false>},
    {TLineDigits::Octal,
     {16, 1, 8, 8, 1, TWindowShape::Planar, true},
     FormatTwoTableRunsSsse3<true>},
};
constexpr TKernelWay Avx2Ways[] = {
    {TLineDigits::Hex, {32, 2, 8, 8, 1, TWindowShape::Interleaved}, FormatRunsAvx2},
    {TLineDigits::Hex,
     {32, 2, 16, 16, 1, TWindowShape::Interleaved, true},
     FormatTwoTableRunsAvx2<false>},
    {TLineDigits::Octal,
     {32, 2, 8, 8, 1, TWindowShape::Planar, true},
     FormatTwoTableRunsAvx2<true>},
};
constexpr TKernelWay Avx512Ways[] = {
    {TLineDigits::Hex, {64, 1, 64, 64, 8, TWindowShape::Split}, FormatRunsAvx512},
    {TLineDigits::Octal, {64, 1, 32, 32, 8, TWindowShape::Split}, FormatOctalRunsAvx512},
};
constexpr TLineKernel Ssse3Kernel{"ssse3", Ssse3Ways, std::size(Ssse3Ways)};
constexpr TLineKernel Avx2Kernel{"avx2", Avx2Ways, std::size(Avx2Ways)};
constexpr TLineKernel Avx512Kernel{"avx512vbmi", Avx512Ways, std::size(Avx512Ways)};

} // namespace

const TLineKernel* X86LineKernel(const TProcessorFeatures& features) {
    if (RunsAvx512Vbmi(features))
        return &Avx512Kernel;
    if (features.Avx2)
        return &Avx2Kernel;
    if (features.Ssse3)
        return &Ssse3Kernel;
    return nullptr;
}

} // namespace dblist::detail

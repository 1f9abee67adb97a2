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

#ifdef DBLIST_X86_VECTOR_FORMATTERS
#include <immintrin.h>
#endif

namespace dblist::detail {

#ifdef DBLIST_X86_VECTOR_FORMATTERS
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

constexpr TLineKernel Ssse3Kernel{
    "ssse3", {16, 1, 8, 8, 1, TWindowShape::Interleaved}, FormatRunsSsse3};
constexpr TLineKernel Avx2Kernel{
    "avx2", {32, 2, 8, 8, 1, TWindowShape::Interleaved}, FormatRunsAvx2};
constexpr TWindowShape Avx512OctalShape{64, 1, 32, 32, 8, TWindowShape::Split};
constexpr TLineKernel Avx512Kernel{"avx512vbmi",
                                   {64, 1, 64, 64, 8, TWindowShape::Split},
                                   FormatRunsAvx512,
                                   &Avx512OctalShape,
                                   FormatOctalRunsAvx512};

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

#else

const TLineKernel* X86LineKernel(const TProcessorFeatures&) {
    return nullptr;
}

#endif

} // namespace dblist::detail

// The vector kernels of x86-64 over a line template: each lane's source
// bytes become their hexadecimal digits in order (high, low, high, low ...),
// a shuffle by the template's indexes places them, and the constants fill
// the rest. SSSE3 makes 16 characters at a time from 8 bytes, AVX2 two such
// lanes, AVX-512 VBMI 64 characters from 32 bytes with one permute that
// takes the constants where it places no digit. They are compiled for their
// instruction sets with target attributes and chosen at run time.
#include "LineTemplate.h"

#if defined(__x86_64__) && defined(__GNUC__) && !defined(DBLIST_PORTABLE_FORMATTER_ONLY)
#define DBLIST_X86_VECTOR_FORMATTERS 1
#include <immintrin.h>
#endif

namespace dblist::detail {

#ifdef DBLIST_X86_VECTOR_FORMATTERS
namespace {

template <typename T>
const T* At(const void* table, std::size_t offset) {
    return reinterpret_cast<const T*>(static_cast<const std::uint8_t*>(table) + offset);
}

__attribute__((target("ssse3"))) char*
FormatRunsSsse3(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs, char* out) {
    const __m128i Digits = _mm_load_si128(At<__m128i>(run.Digits.data(), 0));
    const __m128i Nibble = _mm_set1_epi8(0x0F);
    for (; runs > 0; --runs, bytes += run.Bytes, out += run.Text)
        for (std::size_t Window = 0; Window < run.Windows; ++Window) {
            const __m128i Source = _mm_loadl_epi64(At<__m128i>(bytes, run.Sources[Window]));
            const __m128i Nibbles = _mm_unpacklo_epi8(
                _mm_and_si128(_mm_srli_epi16(Source, 4), Nibble), _mm_and_si128(Source, Nibble));
            const __m128i Hex = _mm_shuffle_epi8(Digits, Nibbles);
            const __m128i Text = _mm_or_si128(
                _mm_shuffle_epi8(Hex, _mm_load_si128(At<__m128i>(run.Indexes(), 16 * Window))),
                _mm_load_si128(At<__m128i>(run.Constants(), 16 * Window)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out) + Window, Text);
        }
    return out;
}

__attribute__((target("avx2"))) char*
FormatRunsAvx2(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs, char* out) {
    const __m256i Digits =
        _mm256_broadcastsi128_si256(_mm_load_si128(At<__m128i>(run.Digits.data(), 0)));
    const __m256i Nibble = _mm256_set1_epi8(0x0F);
    for (; runs > 0; --runs, bytes += run.Bytes, out += run.Text)
        for (std::size_t Window = 0; Window < run.Windows; ++Window) {
            const __m256i Source =
                _mm256_set_m128i(_mm_loadl_epi64(At<__m128i>(bytes, run.Sources[2 * Window + 1])),
                                 _mm_loadl_epi64(At<__m128i>(bytes, run.Sources[2 * Window])));
            const __m256i Nibbles =
                _mm256_unpacklo_epi8(_mm256_and_si256(_mm256_srli_epi16(Source, 4), Nibble),
                                     _mm256_and_si256(Source, Nibble));
            const __m256i Hex = _mm256_shuffle_epi8(Digits, Nibbles);
            const __m256i Text = _mm256_or_si256(
                _mm256_shuffle_epi8(Hex,
                                    _mm256_load_si256(At<__m256i>(run.Indexes(), 32 * Window))),
                _mm256_load_si256(At<__m256i>(run.Constants(), 32 * Window)));
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out) + Window, Text);
        }
    return out;
}

__attribute__((target("avx512f,avx512bw,avx512vbmi"))) char*
FormatRunsAvx512(const TLineTemplate& run, const std::uint8_t* bytes, std::size_t runs, char* out) {
    // The zero-masking forms with every lane kept: GCC 12 warns of the plain
    // forms' undefined start value as uninitialised.
    const __m512i Digits =
        _mm512_maskz_broadcast_i32x4(0xFFFF, _mm_load_si128(At<__m128i>(run.Digits.data(), 0)));
    const __m512i LowNibbleHigh = _mm512_set1_epi16(0x0F00);
    for (; runs > 0; --runs, bytes += run.Bytes, out += run.Text)
        for (std::size_t Window = 0; Window < run.Windows; ++Window) {
            // Each byte widened to a word holds its high digit's nibble in
            // the low byte and its low digit's in the high byte.
            const __m512i Words =
                _mm512_cvtepu8_epi16(_mm256_loadu_si256(At<__m256i>(bytes, run.Sources[Window])));
            const __m512i Nibbles = _mm512_ternarylogic_epi32(
                _mm512_srli_epi16(Words, 4), _mm512_slli_epi16(Words, 8), LowNibbleHigh, 0xF8);
            const __m512i Hex = _mm512_shuffle_epi8(Digits, Nibbles);
            const __m512i Text = _mm512_mask_permutexvar_epi8(
                _mm512_load_si512(At<__m512i>(run.Constants(), 64 * Window)),
                run.DigitMasks[Window], _mm512_load_si512(At<__m512i>(run.Indexes(), 64 * Window)),
                Hex);
            _mm512_storeu_si512(out + 64 * Window, Text);
        }
    return out;
}

constexpr TLineKernel Ssse3Kernel{"ssse3", {16, 1, 8}, FormatRunsSsse3};
constexpr TLineKernel Avx2Kernel{"avx2", {32, 2, 8}, FormatRunsAvx2};
constexpr TLineKernel Avx512Kernel{"avx512vbmi", {64, 1, 32}, FormatRunsAvx512};

} // namespace

const TLineKernel* X86LineKernel(const TProcessorFeatures& features) {
    if (features.Avx512Vbmi)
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

// The compress kernel of AVX-512 VBMI2 (LineCompress.h): a chunk's bytes
// become their digits, plane by plane, by multiplication and shifts; one
// byte permute lays out the entries at their widest; one compress keeps
// the characters each byte shows.
#include "LineCompress.h"

#include <immintrin.h>

#include <cstring>
#include <string>

namespace dblist::detail {
namespace {

#define DBLIST_COMPRESS_TARGET                                                                     \
    __attribute__((target("avx512f,avx512bw,avx512vl,avx512vbmi,avx512vbmi2,bmi2,popcnt")))

// A plane's digit values as characters; the zero-masking form with every
// lane kept, as GCC 12 warns of the plain form's undefined start value.
DBLIST_COMPRESS_TARGET inline __m128i Chars(__m128i digits, __m256i plane) {
    return _mm_shuffle_epi8(digits, _mm256_maskz_cvtepi16_epi8(0xFFFF, plane));
}

// The digits of up to 16 bytes in three planes, most significant first,
// and the bytes that show the first two: decimal by multiplying by the
// reciprocals of 100 and 10 (exact for 0 to 255), octal and hexadecimal by
// shifts.
DBLIST_COMPRESS_TARGET inline __m512i DigitTable(const TCompressTemplate& lines, __m128i bytes,
                                                 __m128i constants, __m128i digits,
                                                 __mmask16& shows0, __mmask16& shows1) {
    const __m256i Wide = _mm256_cvtepu8_epi16(bytes);
    __m256i Plane0, Plane1, Plane2;
    if (lines.Hex) {
        Plane0 = _mm256_setzero_si256();
        Plane1 = _mm256_srli_epi16(Wide, 4);
        Plane2 = _mm256_and_si256(Wide, _mm256_set1_epi16(15));
    } else if (lines.Octal) {
        Plane0 = _mm256_srli_epi16(Wide, 6);
        Plane1 = _mm256_and_si256(_mm256_srli_epi16(Wide, 3), _mm256_set1_epi16(7));
        Plane2 = _mm256_and_si256(Wide, _mm256_set1_epi16(7));
    } else {
        Plane0 = _mm256_mulhi_epu16(Wide, _mm256_set1_epi16(656));
        const __m256i Rest =
            _mm256_sub_epi16(Wide, _mm256_mullo_epi16(Plane0, _mm256_set1_epi16(100)));
        Plane1 = _mm256_mulhi_epu16(Rest, _mm256_set1_epi16(6554));
        Plane2 = _mm256_sub_epi16(Rest, _mm256_mullo_epi16(Plane1, _mm256_set1_epi16(10)));
    }
    shows0 = _mm_cmpge_epu8_mask(bytes, _mm_set1_epi8(static_cast<char>(lines.ShownFrom[0])));
    shows1 = _mm_cmpge_epu8_mask(bytes, _mm_set1_epi8(static_cast<char>(lines.ShownFrom[1])));
    __m512i Table = _mm512_castsi128_si512(Chars(digits, Plane0));
    Table = _mm512_inserti32x4(Table, Chars(digits, Plane1), 1);
    Table = _mm512_inserti32x4(Table, Chars(digits, Plane2), 2);
    return _mm512_inserti32x4(Table, constants, 3);
}

// Writes a chunk's entries at at, of the window's characters only those within
// holds (a short chunk's), and returns their end.
DBLIST_COMPRESS_TARGET inline char* WriteChunk(const TCompressTemplate& lines, __m512i indexes,
                                               __m128i constants, __m128i digits, __m128i chunk,
                                               std::uint64_t within, char* at) {
    __mmask16 Shows0, Shows1;
    const __m512i Table = DigitTable(lines, chunk, constants, digits, Shows0, Shows1);
    const __m512i Text = _mm512_maskz_permutexvar_epi8(~__mmask64{0}, indexes, Table);
    const std::uint64_t Kept = (lines.KeptAlways | _pdep_u64(Shows0, lines.PlaneMasks[0]) |
                                _pdep_u64(Shows1, lines.PlaneMasks[1])) &
                               within;
    _mm512_storeu_si512(at, _mm512_maskz_compress_epi8(Kept, Text));
    return at + _mm_popcnt_u64(Kept);
}

DBLIST_COMPRESS_TARGET char* CompressLinesAvx512(const TCompressTemplate& lines,
                                                 const std::uint8_t* bytes, std::size_t lineCount,
                                                 std::size_t columns, char* out) {
    const __m512i Indexes = _mm512_load_si512(lines.Indexes.data());
    const __m128i Constants =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines.Constants.data()));
    const __m128i Digits = _mm_load_si128(reinterpret_cast<const __m128i*>(lines.Digits.data()));
    const std::size_t Chunk = lines.ChunkBytes, Width = lines.EntryWidth;
    for (; lineCount > 0; --lineCount) {
        std::memcpy(out, lines.Start.data(), 16);
        out += lines.StartSize;
        const std::uint8_t* const LineEnd = bytes + columns;
        for (; static_cast<std::size_t>(LineEnd - bytes) >= Chunk; bytes += Chunk)
            out = WriteChunk(lines, Indexes, Constants, Digits,
                             _mm_maskz_loadu_epi8(static_cast<__mmask16>((1u << Chunk) - 1), bytes),
                             ~std::uint64_t{0}, out);
        if (bytes != LineEnd) {
            const auto Rest = static_cast<std::size_t>(LineEnd - bytes);
            out = WriteChunk(lines, Indexes, Constants, Digits,
                             _mm_maskz_loadu_epi8(static_cast<__mmask16>((1u << Rest) - 1), bytes),
                             (std::uint64_t{1} << (Rest * Width)) - 1, out);
            bytes = LineEnd;
        }
        out -= lines.SeparatorSize;
        std::memcpy(out, lines.End.data(), 16);
        out += lines.EndSize;
    }
    return out;
}

std::array<char, 16> Padded(std::string_view text) {
    std::array<char, 16> Piece{};
    text.copy(Piece.data(), Piece.size());
    return Piece;
}

} // namespace

std::optional<TCompressKernel> X86CompressKernel(const TLineSpelling& spelling,
                                                 const TProcessorFeatures& features) {
    if (!RunsAvx512Vbmi(features) || !features.Avx512Vbmi2 || spelling.EntryBytes != 1 ||
        DigitsOfOneWidth(spelling.Digits))
        return std::nullopt;
    TCompressTemplate Lines;
    Lines.Hex = spelling.Digits == TLineDigits::ShortHex;
    Lines.Octal = spelling.Digits == TLineDigits::ShortOctal;
    const bool Octal = Lines.Octal;
    Lines.ShownFrom = Lines.Hex ? std::array<std::uint8_t, 2>{0xFF, 16}
                      : Octal   ? std::array<std::uint8_t, 2>{64, 8}
                                : std::array<std::uint8_t, 2>{100, 10};
    const char* const Symbols = spelling.UpperCase ? "0123456789ABCDEF" : "0123456789abcdef";
    std::memcpy(Lines.Digits.data(), Symbols, 16);
    // The constants of an entry, each in a slot of its own.
    const std::string Before(spelling.EntryPrefix),
        After = std::string(spelling.EntrySuffix) + std::string(spelling.Separator);
    const std::size_t Planes = Lines.Hex ? 2 : 3, FirstPlane = 3 - Planes;
    Lines.EntryWidth = Before.size() + Planes + After.size();
    Lines.ChunkBytes = std::min<std::size_t>(16, 64 / Lines.EntryWidth);
    (Before + After).copy(Lines.Constants.data(), 16);
    for (std::size_t Byte = 0; Byte < Lines.ChunkBytes; ++Byte)
        for (std::size_t Slot = 0; Slot < Lines.EntryWidth; ++Slot) {
            const std::size_t At = Byte * Lines.EntryWidth + Slot;
            const std::uint64_t Bit = std::uint64_t{1} << At;
            if (Slot < Before.size() || Slot >= Before.size() + Planes) {
                const std::size_t Constant = Slot < Before.size() ? Slot : Slot - Planes;
                Lines.Indexes[At] = static_cast<std::uint8_t>(48 + Constant);
                Lines.KeptAlways |= Bit;
                continue;
            }
            const std::size_t Plane = FirstPlane + Slot - Before.size();
            Lines.Indexes[At] = static_cast<std::uint8_t>(16 * Plane + Byte);
            if (Plane == 2)
                Lines.KeptAlways |= Bit;
            else
                Lines.PlaneMasks[Plane] |= Bit;
        }
    Lines.Start = Padded(spelling.LineStart);
    Lines.End = Padded(spelling.LineEnd);
    Lines.StartSize = spelling.LineStart.size();
    Lines.EndSize = spelling.LineEnd.size();
    Lines.SeparatorSize = spelling.Separator.size();
    return TCompressKernel{Lines, CompressLinesAvx512};
}

} // namespace dblist::detail

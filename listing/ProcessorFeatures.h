// The instruction sets the vector formatters are built on, as a value that
// a caller can narrow: a test or a benchmark picks each formatter in turn.
#pragma once

// The x86-64 vector formatters are built for GCC and Clang, unless the build
// asks for the portable ones alone.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(DBLIST_PORTABLE_FORMATTER_ONLY)
#define DBLIST_X86_VECTOR_FORMATTERS 1
#endif

namespace dblist {

#ifdef DBLIST_X86_VECTOR_FORMATTERS
inline constexpr bool X86VectorFormattersBuilt = true;
#else
inline constexpr bool X86VectorFormattersBuilt = false;
#endif

// As a processor offers them to programs (AVX also needs the system to save
// its registers).
struct TProcessorFeatures {
    bool Ssse3 = false;
    bool Avx2 = false;
    bool Avx512F = false;
    bool Avx512Bw = false;
    bool Avx512Vbmi = false;
};

// The byte permutes of AVX-512 VBMI come with its byte and word instructions
// only where the processor has all three.
constexpr bool RunsAvx512Vbmi(const TProcessorFeatures& has) {
    return has.Avx512F && has.Avx512Bw && has.Avx512Vbmi;
}

// This processor's; none where the build holds no vector formatter.
TProcessorFeatures HostProcessorFeatures();

} // namespace dblist

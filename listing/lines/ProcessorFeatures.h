// The instruction sets the vector formatters are built on, as a value that
// a caller can narrow: a test or a benchmark picks each formatter in turn.
#pragma once

namespace dblist {

// Whether the build holds the x86-64 vector formatters: CMake compiles
// ProcessorFeaturesX86.cpp and the kernels for x86-64 with GCC or Clang,
// unless asked for the portable formatters alone, and
// VectorKernelsPortable.cpp otherwise.
extern const bool X86VectorFormattersBuilt;

// As a processor offers them to programs (AVX also needs the system to save
// its registers).
struct TProcessorFeatures {
    bool Ssse3 = false;
    bool Avx2 = false;
    bool Avx512F = false;
    bool Avx512Bw = false;
    bool Avx512Vbmi = false;
    // VBMI2's compress with the 128-bit forms (VL) and BMI2's bit deposit,
    // which the compress kernel (LineCompress.h) needs beside VBMI.
    bool Avx512Vbmi2 = false;
};

// The byte permutes of AVX-512 VBMI come with its byte and word instructions
// only where the processor has all three.
constexpr bool RunsAvx512Vbmi(const TProcessorFeatures& has) {
    return has.Avx512F && has.Avx512Bw && has.Avx512Vbmi;
}

// This processor's; none where the build holds no vector formatter.
TProcessorFeatures HostProcessorFeatures();

} // namespace dblist

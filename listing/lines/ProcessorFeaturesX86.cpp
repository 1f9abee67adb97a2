// The features of an x86-64 processor, from CPUID and XGETBV.
#include "ProcessorFeatures.h"

#include <cpuid.h>
#include <cstdint>

namespace dblist {

const bool X86VectorFormattersBuilt = true;

namespace {

// The register state the system saves on a switch (XCR0).
std::uint64_t SavedRegisterState() {
    std::uint32_t Low = 0, High = 0;
    __asm__("xgetbv" : "=a"(Low), "=d"(High) : "c"(0));
    return (std::uint64_t{High} << 32) | Low;
}

} // namespace

// Asked of the processor when a formatter is chosen, not at every start:
// each question leaves a virtual machine, and small conversions never ask.
// AVX registers count only where the system saves them.
TProcessorFeatures HostProcessorFeatures() {
    TProcessorFeatures Features;
    unsigned Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
    if (__get_cpuid(1, &Eax, &Ebx, &Ecx, &Edx) == 0)
        return Features;
    Features.Ssse3 = (Ecx & bit_SSSE3) != 0;
    const bool Avx = (Ecx & bit_AVX) != 0 && (Ecx & bit_OSXSAVE) != 0;
    const std::uint64_t Saved = Avx ? SavedRegisterState() : 0;
    // SSE and AVX state; then also the AVX-512 mask and upper registers.
    const bool YmmSaved = Avx && (Saved & 0x06) == 0x06;
    const bool ZmmSaved = YmmSaved && (Saved & 0xE0) == 0xE0;
    if (__get_cpuid_count(7, 0, &Eax, &Ebx, &Ecx, &Edx) == 0)
        return Features;
    Features.Avx2 = YmmSaved && (Ebx & bit_AVX2) != 0;
    Features.Avx512F = ZmmSaved && (Ebx & bit_AVX512F) != 0;
    Features.Avx512Bw = ZmmSaved && (Ebx & bit_AVX512BW) != 0;
    Features.Avx512Vbmi = ZmmSaved && (Ecx & bit_AVX512VBMI) != 0;
    Features.Avx512Vbmi2 = ZmmSaved && (Ecx & bit_AVX512VBMI2) != 0 && (Ebx & bit_AVX512VL) != 0 &&
                           (Ebx & bit_BMI2) != 0;
    return Features;
}

} // namespace dblist

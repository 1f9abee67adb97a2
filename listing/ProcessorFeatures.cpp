#include "ProcessorFeatures.h"

namespace dblist {

// The run-time library asks the processor and, for AVX, the system.
TProcessorFeatures HostProcessorFeatures() {
    TProcessorFeatures Features;
#ifdef DBLIST_X86_VECTOR_FORMATTERS
    __builtin_cpu_init();
    Features.Ssse3 = __builtin_cpu_supports("ssse3");
    Features.Avx2 = __builtin_cpu_supports("avx2");
    Features.Avx512F = __builtin_cpu_supports("avx512f");
    Features.Avx512Bw = __builtin_cpu_supports("avx512bw");
    Features.Avx512Vbmi = __builtin_cpu_supports("avx512vbmi");
#endif
    return Features;
}

} // namespace dblist

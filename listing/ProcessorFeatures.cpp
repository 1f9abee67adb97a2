#include "ProcessorFeatures.h"

namespace dblist {

TProcessorFeatures HostProcessorFeatures() {
    TProcessorFeatures Features;
#if defined(__x86_64__) && defined(__GNUC__)
    // GCC's probe also asks the system whether it saves the vector registers.
    __builtin_cpu_init();
    Features.Ssse3 = __builtin_cpu_supports("ssse3");
    Features.Avx2 = __builtin_cpu_supports("avx2");
    Features.Avx512Vbmi =
        __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
#endif
    return Features;
}

} // namespace dblist

// The instruction sets the vector formatters are built on, as a value that
// a caller can narrow: a test or a benchmark picks each formatter in turn.
#pragma once

namespace dblist {

struct TProcessorFeatures {
    bool Ssse3 = false;
    bool Avx2 = false;
    // AVX-512 with byte and word instructions (BW) and byte permutes (VBMI).
    bool Avx512Vbmi = false;
};

// What this processor and its operating system run; nothing on processors
// other than x86-64.
TProcessorFeatures HostProcessorFeatures();

} // namespace dblist

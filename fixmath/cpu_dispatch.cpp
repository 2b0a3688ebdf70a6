// The processor check behind avx2PathsOn.
#include "fixmath/cpu_dispatch.h"

namespace {

bool processorHasAvx2() {
#if VORTANE_AVX2
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

const bool Avx2Available = processorHasAvx2();

}  // namespace

bool cpu::avx2On = Avx2Available;
// Every build with lanes runs them: they draw the same frames as the one-step code in less time, on
// x86-64 without AVX2 (SSE2 alone) too.
bool cpu::lanesOn = true;

bool avx2Available() { return Avx2Available; }

bool setAvx2Paths(bool on) {
    cpu::avx2On = on && Avx2Available;
    return cpu::avx2On;
}

bool setLanePaths(bool on) {
    cpu::lanesOn = on;
    return lanePathsOn();
}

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
// x86 before SSE4.1 has no 32-bit multiply in lanes: there the lane copies are built, for the tests,
// but they do not pay (fewer instructions by a hair, no faster), so the one-step code runs.
#if defined(__SSE2__) && !defined(__SSE4_1__)
bool cpu::lanesOn = false;
#else
bool cpu::lanesOn = true;
#endif

bool avx2Available() { return Avx2Available; }

bool setAvx2Paths(bool on) {
    cpu::avx2On = on && Avx2Available;
    return cpu::avx2On;
}

bool setLanePaths(bool on) {
    cpu::lanesOn = on;
    return lanePathsOn();
}

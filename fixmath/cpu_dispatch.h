// Which path the hot loops take: the one-step code, its copy in 128-bit lanes where the build has them,
// or its copy built for AVX2 on x86-64 processors that have it. All give the same values, bit for bit;
// the choice is made once, at start.
#pragma once

// VORTANE_AVX2 = 0 (CMake -DVORTANE_AVX2=OFF) builds the portable path alone, on any processor.
#ifndef VORTANE_AVX2
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORTANE_AVX2 1
#else
#define VORTANE_AVX2 0
#endif
#endif

#if VORTANE_AVX2
// Marks a function built for AVX2; call it only while avx2PathsOn().
#define VORTANE_TARGET_AVX2 __attribute__((target("avx2")))
#endif

// VORTANE_LANES = 1 builds the 128-bit lane copies: WebAssembly SIMD (-msimd128), x86-64's SSE2, Arm's
// NEON. Every processor of such a build has them, so they need no check (whether they run is
// lanePathsOn). CMake -DVORTANE_LANES=OFF
// leaves the one-step code alone, as a build for a processor without lanes has it.
#ifndef VORTANE_LANES
#if defined(__wasm_simd128__) || defined(__SSE2__) || defined(__ARM_NEON)
#define VORTANE_LANES 1
#else
#define VORTANE_LANES 0
#endif
#endif

namespace cpu {
// Read by the dispatching functions, once a call. False until the processor has been asked (at
// start): a call made before that takes the portable path, which gives the same values.
extern bool avx2On;
extern bool lanesOn;  // whether the lane copies run where built (see cpu_dispatch.cpp)
}  // namespace cpu

// Whether the AVX2 copies run.
inline bool avx2PathsOn() { return VORTANE_AVX2 && cpu::avx2On; }
// Whether the 128-bit lane copies run where the AVX2 ones do not.
inline bool lanePathsOn() { return VORTANE_LANES && cpu::lanesOn; }
// Switches the lane copies on (where built) or off; returns whether they now run.
bool setLanePaths(bool on);
// Whether this build has the AVX2 copies and this processor can run them.
bool avx2Available();
// Switches the AVX2 copies on (where available) or off, so that a test can compare both paths in
// one process. Returns whether they now run.
bool setAvx2Paths(bool on);

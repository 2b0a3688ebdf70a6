// What the terrain's 128-bit lane copies share (sea_walk_lanes.cpp, island_walk_lanes.cpp): four
// 32-bit lanes in the compilers' vector types, so that one text serves WebAssembly SIMD, SSE2 and NEON,
// and noise2 along a line of steps.
#pragma once
#include "fixmath/cpu_dispatch.h"

#if VORTANE_LANES
#include <cstdint>
#include <cstring>

#include "landscape/sea_walk.h"

namespace columns::lanes {

typedef int32_t Lanes __attribute__((vector_size(16)));
typedef uint32_t ULanes __attribute__((vector_size(16)));
typedef double Doubles __attribute__((vector_size(32)));
constexpr int32_t Width = 4;
constexpr ULanes LaneIndex = {0, 1, 2, 3};

inline Lanes load(const int32_t* from) {
    Lanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
}
inline void store(int32_t* to, const Lanes& v) { std::memcpy(to, &v, sizeof v); }
inline void store(uint32_t* to, const ULanes& v) { std::memcpy(to, &v, sizeof v); }

// count rounded up to whole groups of lanes.
inline int32_t filledLanes(int32_t count) { return (count + Width - 1) & -Width; }

// p / q + HorizonRow, truncated, for |p| < 2^31 and 0 < q < 2^21, by dividing in doubles: a quotient
// that is not whole lies at least 2^-21 from every whole number, more than a double's rounding
// (below 2^-22 for quotients under 2^31) can move it, so truncating gives the exact integer quotient.
inline Lanes rowsOf(const Lanes& p, const Lanes& q) {
    const Doubles quotient = __builtin_convertvector(p, Doubles) / __builtin_convertvector(q, Doubles);
    return __builtin_convertvector(quotient, Lanes) + HorizonRow;
}

// noise2(table, nx, ny, 255, 255) for the count steps whose coordinates coordinates(g, nx, ny) gives a
// group of lanes at a time (g = 0, Width, ...), into out[0..count), which holds whole groups. The steps
// inside one lattice cell follow each other, and each run of them shares its corner gradients; the
// lanes evaluate the interpolation exactly as NoiseCell does (every product stays far inside 32 bits).
template <typename Coordinates>
[[gnu::always_inline]] inline void lineNoise(const PermutationTable& table, int32_t count,
                                             Coordinates coordinates, int32_t* out) {
    int32_t keys[HeightsRoom], fx[HeightsRoom], fy[HeightsRoom], wx[HeightsRoom], wy[HeightsRoom];
    const int32_t filled = filledLanes(count);
    for (int32_t g = 0; g < filled; g += Width) {
        ULanes nx, ny;
        coordinates(g, nx, ny);
        store(keys + g, Lanes(((nx >> 8) & 255u) | (ny & 0xFF00u)));
        store(fx + g, Lanes(nx & 255u));
        store(fy + g, Lanes(ny & 255u));
    }
    for (int32_t i = 0; i < filled; ++i) {
        wx[i] = FadeTable[size_t(fx[i])];
        wy[i] = FadeTable[size_t(fy[i])];
    }
    for (int32_t start = 0; start < count;) {
        const int32_t key = keys[start];
        int32_t end = start + 1;
        while (end < count && keys[end] == key) ++end;
        const uint32_t cellY = uint32_t(key) >> 8, ix0 = uint32_t(key) & 255u, ix1 = (ix0 + 1u) & 255u;
        const uint32_t p0 = BasePermutation[cellY], p1 = BasePermutation[(cellY + 1u) & 255u];
        const GradientFactors& g00 = GradientTable[table.entries[ix0 ^ p0]];
        const GradientFactors& g10 = GradientTable[table.entries[ix1 ^ p0]];
        const GradientFactors& g01 = GradientTable[table.entries[ix0 ^ p1]];
        const GradientFactors& g11 = GradientTable[table.entries[ix1 ^ p1]];
        // Lanes past the run belong to the next run, which writes them again.
        for (int32_t j = start; j < end; j += Width) {
            const Lanes u = load(fx + j), v = load(fy + j), weightX = load(wx + j);
            const Lanes u1 = u - 256, v1 = v - 256;
            const Lanes d00 = g00.u * u + g00.v * v, d10 = g10.u * u1 + g10.v * v;
            const Lanes d01 = g01.u * u + g01.v * v1, d11 = g11.u * u1 + g11.v * v1;
            const Lanes bottom = d00 + (((d10 - d00) * weightX) >> 8);
            const Lanes top = d01 + (((d11 - d01) * weightX) >> 8);
            store(out + j, bottom + (((top - bottom) * load(wy + j)) >> 8));
        }
        start = end;
    }
}

}  // namespace columns::lanes
#endif

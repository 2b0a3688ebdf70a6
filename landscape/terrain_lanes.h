// What the terrain's 128-bit lane copies share: four 32-bit lanes in the compilers' vector types, so
// that one text serves WebAssembly SIMD, SSE2 and NEON, and noise2 along a line of steps.
#pragma once
#include "fixmath/cpu_dispatch.h"

#if VORTANE_LANES
#include <cstdint>
#include <cstring>
#if defined(__wasm_simd128__)
#include <wasm_simd128.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__ARM_NEON)
#include <arm_neon.h>
#endif

#include "landscape/sea_walk.h"

namespace columns::lanes {

typedef int32_t Lanes __attribute__((vector_size(16)));
typedef uint32_t ULanes __attribute__((vector_size(16)));
typedef double Doubles __attribute__((vector_size(32)));
constexpr int32_t Width = 4;
constexpr ULanes LaneIndex = {0, 1, 2, 3};

inline void store(int32_t* to, const Lanes& v) { std::memcpy(to, &v, sizeof v); }
inline void store(uint32_t* to, const ULanes& v) { std::memcpy(to, &v, sizeof v); }

// p / q + HorizonRow, truncated, for |p| < 2^31 and 0 < q < 2^21, by dividing in doubles: a quotient
// that is not whole lies at least 2^-21 from every whole number, more than a double's rounding
// (below 2^-22 for quotients under 2^31) can move it, so truncating gives the exact integer quotient.
inline Lanes rowsOf(const Lanes& p, const Lanes& q) {
    const Doubles quotient = __builtin_convertvector(p, Doubles) / __builtin_convertvector(q, Doubles);
    return __builtin_convertvector(quotient, Lanes) + HorizonRow;
}

// Whether every lane of a comparison's result is set.
inline bool allLanes(const Lanes& m) {
#if defined(__wasm_simd128__)
    return wasm_i32x4_all_true(v128_t(m));
#elif defined(__SSE2__)
    return _mm_movemask_epi8(__m128i(m)) == 0xFFFF;
#elif defined(__ARM_NEON)
    return vminvq_u32(uint32x4_t(m)) != 0;
#else
    return (m[0] & m[1] & m[2] & m[3]) != 0;
#endif
}

// A lattice cell's four corner gradients as factors of their linear forms, in every lane: noise2 with
// mask 255 inside the cell whose key is cell x | cell y << 8.
struct CellCorners {
    Lanes u00 = {}, v00 = {}, u10 = {}, v10 = {}, u01 = {}, v01 = {}, u11 = {}, v11 = {};
    int32_t key = -1;  // no cell's

    void set(const PermutationTable& table, int32_t cell) {
        key = cell;
        const uint32_t cellY = uint32_t(cell) >> 8, ix0 = uint32_t(cell) & 255u, ix1 = (ix0 + 1u) & 255u;
        const uint32_t p0 = BasePermutation[cellY], p1 = BasePermutation[(cellY + 1u) & 255u];
        const GradientFactors& g00 = GradientTable[table.entries[ix0 ^ p0]];
        const GradientFactors& g10 = GradientTable[table.entries[ix1 ^ p0]];
        const GradientFactors& g01 = GradientTable[table.entries[ix0 ^ p1]];
        const GradientFactors& g11 = GradientTable[table.entries[ix1 ^ p1]];
        u00 = Lanes{} + g00.u, v00 = Lanes{} + g00.v, u10 = Lanes{} + g10.u, v10 = Lanes{} + g10.v;
        u01 = Lanes{} + g01.u, v01 = Lanes{} + g01.v, u11 = Lanes{} + g11.u, v11 = Lanes{} + g11.v;
    }

    // noise2 at the offsets (u, v) inside the cell, with their fade weights, exactly as NoiseCell
    // interpolates (every product stays far inside 32 bits).
    Lanes at(const Lanes& u, const Lanes& v, const Lanes& weightX, const Lanes& weightY) const {
        const Lanes u1 = u - 256, v1 = v - 256;
        const Lanes d00 = u00 * u + v00 * v, d10 = u10 * u1 + v10 * v;
        const Lanes d01 = u01 * u + v01 * v1, d11 = u11 * u1 + v11 * v1;
        const Lanes bottom = d00 + (((d10 - d00) * weightX) >> 8);
        const Lanes top = d01 + (((d11 - d01) * weightX) >> 8);
        return bottom + (((top - bottom) * weightY) >> 8);
    }
};

// noise2(table, nx, ny, 255, 255) of a group of lanes. Steps along a line stay in one lattice cell for
// many groups, whose corners `cell` keeps; a group across cells takes one cell at a time.
inline Lanes groupNoise(const PermutationTable& table, CellCorners& cell, const ULanes& nx,
                        const ULanes& ny) {
    const Lanes key = Lanes(((nx >> 8) & 255u) | (ny & 0xFF00u));
    const Lanes u = Lanes(nx & 255u), v = Lanes(ny & 255u);
    Lanes weightX, weightY;
    for (int32_t k = 0; k < Width; ++k)
        weightX[k] = FadeTable[size_t(u[k])], weightY[k] = FadeTable[size_t(v[k])];
    Lanes mine = key == cell.key;
    if (allLanes(mine)) [[likely]]
        return cell.at(u, v, weightX, weightY);
    Lanes noise = {}, pending = ~mine;
    if (mine[0] | mine[1] | mine[2] | mine[3]) noise = cell.at(u, v, weightX, weightY) & mine;
    for (int32_t k = 0; k < Width; ++k) {
        if (!pending[k]) continue;
        cell.set(table, key[k]);
        mine = key == cell.key;
        noise |= cell.at(u, v, weightX, weightY) & mine;
        pending &= ~mine;
    }
    return noise;
}

}  // namespace columns::lanes
#endif

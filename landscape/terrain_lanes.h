// What the terrain's 128-bit lane copies share: four 32-bit lanes in the compilers' vector types, so
// that one text serves WebAssembly SIMD, SSE2 and NEON, and noise2 along a line of steps.
#pragma once
#include "fixmath/cpu_dispatch.h"

#if VORTANE_LANES
#include <array>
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
#if defined(__wasm_simd128__)
    // Two lanes at a time, truncated in lanes: the compiler's own conversion goes lane by lane, with a
    // range check each (the quotients lie far inside 32 bits, so saturating changes none).
    const v128_t top = wasm_i32x4_shuffle(v128_t(p), v128_t(q), 2, 3, 6, 7);
    const v128_t low = wasm_i32x4_trunc_sat_f64x2_zero(
        wasm_f64x2_div(wasm_f64x2_convert_low_i32x4(v128_t(p)), wasm_f64x2_convert_low_i32x4(v128_t(q))));
    const v128_t high = wasm_i32x4_trunc_sat_f64x2_zero(
        wasm_f64x2_div(wasm_f64x2_convert_low_i32x4(top),
                       wasm_f64x2_convert_low_i32x4(wasm_i32x4_shuffle(top, top, 2, 3, 0, 1))));
    return Lanes(wasm_i32x4_shuffle(low, high, 0, 1, 4, 5)) + HorizonRow;
#else
    const Doubles quotient = __builtin_convertvector(p, Doubles) / __builtin_convertvector(q, Doubles);
    return __builtin_convertvector(quotient, Lanes) + HorizonRow;
#endif
}

#if defined(__SSE2__) && !defined(__wasm_simd128__)
// table[index] as the low 16 bits of each lane, the high 16 bits 0.
template <typename Entry>
inline __m128i lookUpHalves(const Entry* table, const Lanes& index) {
    const __m128i at = __m128i(index);
    __m128i v = _mm_setzero_si128();
    v = _mm_insert_epi16(v, table[_mm_extract_epi16(at, 0)], 0);
    v = _mm_insert_epi16(v, table[_mm_extract_epi16(at, 2)], 2);
    v = _mm_insert_epi16(v, table[_mm_extract_epi16(at, 4)], 4);
    return _mm_insert_epi16(v, table[_mm_extract_epi16(at, 6)], 6);
}
#endif

// table[index] in each lane, for indices below 2^16 and entries of 16 bits at most. Written out lane
// by lane: from a loop over the lanes WebAssembly's compiler makes a store and a load of the whole
// vector for every lane. SSE2 takes each index out and puts each entry in as 16 bits, one instruction
// a lane each way.
template <typename Entry>
inline Lanes lookUp(const Entry* table, const Lanes& index) {
    static_assert(sizeof(Entry) <= 2);
#if defined(__SSE2__) && !defined(__wasm_simd128__)
    const Lanes v = Lanes(lookUpHalves(table, index));
    if constexpr (Entry(-1) < Entry(0)) return (v << 16) >> 16;  // signed entries: their sign
    return v;
#else
    return Lanes{int32_t(table[uint32_t(index[0])]), int32_t(table[uint32_t(index[1])]),
                 int32_t(table[uint32_t(index[2])]), int32_t(table[uint32_t(index[3])])};
#endif
}

// a[i] * b[j] in each lane, for 16-bit signed entries and indices below 2^16. On SSE2, which has no
// 32-bit product in lanes, a 16-bit multiply-add of the entries as looked up: the high halves are 0.
inline Lanes productOf(const int16_t* a, const Lanes& i, const int16_t* b, const Lanes& j) {
#if defined(__SSE2__) && !defined(__wasm_simd128__)
    return Lanes(_mm_madd_epi16(lookUpHalves(a, i), lookUpHalves(b, j)));
#else
    return lookUp(a, i) * lookUp(b, j);
#endif
}

// A comparison's result as four bits, lane k's as bit k.
inline int32_t laneBits(const Lanes& m) {
#if defined(__wasm_simd128__)
    return int32_t(wasm_i32x4_bitmask(v128_t(m)));
#elif defined(__SSE2__)
    return _mm_movemask_ps(_mm_castsi128_ps(__m128i(m)));
#elif defined(__ARM_NEON)
    const uint32x4_t bit = {1, 2, 4, 8};
    return int32_t(vaddvq_u32(vandq_u32(uint32x4_t(m), bit)));
#else
    return (m[0] & 1) | (m[1] & 2) | (m[2] & 4) | (m[3] & 8);
#endif
}

// Lanes that each hold two 16-bit halves, multiplied half by half and each lane's two products added.
// It is also a * b for an a that fits 16 bits and 0 <= b < 2^15, whose high half is 0. One instruction
// in every kind of lanes; on SSE2, which has no 32-bit product in lanes, it stands for several.
inline Lanes dot16(const Lanes& a, const Lanes& b) {
#if defined(__wasm_simd128__)
    return Lanes(wasm_i32x4_dot_i16x8(v128_t(a), v128_t(b)));
#elif defined(__SSE2__)
    return Lanes(_mm_madd_epi16(__m128i(a), __m128i(b)));
#elif defined(__ARM_NEON)
    const int16x8_t x = vreinterpretq_s16_s32(int32x4_t(a)), y = vreinterpretq_s16_s32(int32x4_t(b));
    const int32x4_t low = vmull_s16(vget_low_s16(x), vget_low_s16(y)), high = vmull_high_s16(x, y);
    return Lanes(vpaddq_s32(low, high));
#else
    return ((a << 16) >> 16) * ((b << 16) >> 16) + (a >> 16) * (b >> 16);
#endif
}

// Each gradient byte's u and v factors as the halves of one lane, for dot16.
consteval std::array<int32_t, 256> makeGradientHalves() {
    std::array<int32_t, 256> table = {};
    for (size_t g = 0; g < 256; ++g)
        table[g] = int32_t((uint32_t(GradientTable[g].u) & 0xFFFFu) | uint32_t(GradientTable[g].v) << 16);
    return table;
}
inline constexpr std::array<int32_t, 256> GradientHalves = makeGradientHalves();

// A lattice cell's four corner gradients as factors of their linear forms, the u and v factors as the
// halves of every lane: noise2 with mask 255 inside the cell whose key is cell x | cell y << 8.
struct CellCorners {
    Lanes g00 = {}, g10 = {}, g01 = {}, g11 = {};
    int32_t key = -1;  // no cell's

    void set(const PermutationTable& table, int32_t cell) {
        key = cell;
        const CellGradients g = keyedCellGradients(table, uint32_t(cell));
        g00 = Lanes{} + GradientHalves[g.g00];
        g10 = Lanes{} + GradientHalves[g.g10];
        g01 = Lanes{} + GradientHalves[g.g01];
        g11 = Lanes{} + GradientHalves[g.g11];
    }

    // noise2 at the offsets (u, v) inside the cell, with their fade weights, exactly as NoiseCell
    // interpolates. Every factor fits 16 bits: offsets within +-256, corner values within +-5376 and
    // their differences within +-10752, weights 0..255.
    Lanes at(const Lanes& u, const Lanes& v, const Lanes& weightX, const Lanes& weightY) const {
        // (u, v) as halves; u - 256 adds 0xFF00 to the low half, v - 256 takes 2^24 from the lane.
        const Lanes uv = u | (v << 16);
        const Lanes u1v = uv + 0xFF00, uv1 = Lanes(ULanes(uv) - 0x01000000u);
        const Lanes u1v1 = Lanes(ULanes(u1v) - 0x01000000u);
        const Lanes d00 = dot16(uv, g00), d10 = dot16(u1v, g10);
        const Lanes d01 = dot16(uv1, g01), d11 = dot16(u1v1, g11);
        const Lanes bottom = d00 + (dot16(d10 - d00, weightX) >> 8);
        const Lanes top = d01 + (dot16(d11 - d01, weightX) >> 8);
        return bottom + (dot16(top - bottom, weightY) >> 8);
    }
};

// noise2(table, nx, ny, 255, 255) of a group of lanes. Steps along a line stay in one lattice cell for
// many groups, whose corners `cell` keeps; a group across cells takes one cell at a time.
inline Lanes groupNoise(const PermutationTable& table, CellCorners& cell, const ULanes& nx,
                        const ULanes& ny) {
    const Lanes key = Lanes(cellKey(nx, ny));
    const Lanes u = Lanes(nx & 255u), v = Lanes(ny & 255u);
    const Lanes weightX = lookUp(FadeTable.data(), u), weightY = lookUp(FadeTable.data(), v);
    Lanes mine = key == cell.key;
    int32_t mask = laneBits(mine);
    if (mask == 15) [[likely]]
        return cell.at(u, v, weightX, weightY);
    Lanes noise = {};
    if (mask != 0) noise = cell.at(u, v, weightX, weightY) & mine;
    for (int32_t pending = ~mask & 15; pending != 0; pending &= ~mask) {
        cell.set(table, key[__builtin_ctz(uint32_t(pending))]);
        mine = key == cell.key;
        mask = laneBits(mine);
        noise |= cell.at(u, v, weightX, weightY) & mine;
    }
    return noise;
}

}  // namespace columns::lanes
#endif

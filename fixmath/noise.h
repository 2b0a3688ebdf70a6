// The gradient noise engine: fade curve, 1-D and 2-D noise, the per-frame stir and the noise pictures.
// Coordinates are 8.8 fixed point: the lattice cell is coordinate >> 8 (floor, so negative values
// work), the position inside the cell its low 8 bits. A mask 2^k - 1 repeats the noise every 2^k
// cells; callers use 255 and 7. Both noises are 0 at every lattice point.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "fixmath/fixed_point.h"
#include "fixmath/permutation.h"
#include "fixmath/random.h"

// Entry i = floor(256 * (6t^5 - 15t^4 + 10t^3)), t = i / 256: the weight curve across a cell.
extern const std::array<uint8_t, 256> FadeTable;

// A gradient byte as the factors of its linear form, so that evaluating one is a look-up and two
// products. In 1-D: the magnitude (bits 0-2), negated when bit 3 is set. In 2-D: the magnitude times
// one of (+-1, +-2), (+-2, +-1); bit 3 puts the weight 2 on u (set) or on v (clear), bit 4 is the sign
// of the weight-2 component, bit 5 that of the weight-1 one (set = negative).
struct GradientFactors {
    int8_t along;  // 1-D factor
    int8_t u, v;   // 2-D factors
};

consteval std::array<GradientFactors, 256> makeGradientFactors() {
    std::array<GradientFactors, 256> factors = {};
    for (int32_t g = 0; g < 256; ++g) {
        const int32_t m = g & 7;
        const int32_t one = (g & 32) ? -m : m;          // weight-1 component
        const int32_t two = (g & 16) ? -2 * m : 2 * m;  // weight-2 component
        factors[size_t(g)].along = int8_t((g & 8) ? -m : m);
        factors[size_t(g)].u = int8_t((g & 8) ? two : one);
        factors[size_t(g)].v = int8_t((g & 8) ? one : two);
    }
    return factors;
}

inline constexpr std::array<GradientFactors, 256> GradientTable = makeGradientFactors();

// 1-D gradient g at offset u; |result| <= 7 |u|.
inline int32_t gradient1(uint32_t g, int32_t u) { return GradientTable[g & 255u].along * u; }

// 2-D gradient g at offset (u, v); |result| <= 14 max(|u|, |v|) + 7 min(|u|, |v|).
inline int32_t gradient2(uint32_t g, int32_t u, int32_t v) {
    const GradientFactors& f = GradientTable[g & 255u];
    return f.u * u + f.v * v;
}

// The gradient bytes at the corners of the lattice cell (cellX, cellY), cellX + 1 and cellY + 1 taken
// under the masks. A corner's byte is table.entries[column ^ BasePermutation[row]]: the row hash always
// comes from BasePermutation, so stirring a table changes gradient strengths and directions but never
// the lattice's hashing.
struct CellGradients {
    uint32_t g00, g10, g01, g11;  // the corners (x, y), (x + 1, y), (x, y + 1), (x + 1, y + 1)
};

inline CellGradients cellGradients(const PermutationTable& table, uint32_t cellX, uint32_t cellY,
                                   uint32_t maskX, uint32_t maskY) {
    const uint32_t p0 = BasePermutation[cellY & maskY & 255u];
    const uint32_t p1 = BasePermutation[(cellY + 1u) & maskY & 255u];
    const uint32_t ix0 = cellX & maskX, ix1 = (ix0 + 1u) & maskX;
    return {table.entries[(ix0 ^ p0) & 255u], table.entries[(ix1 ^ p0) & 255u],
            table.entries[(ix0 ^ p1) & 255u], table.entries[(ix1 ^ p1) & 255u]};
}

// 1-D noise of x along the table's gradients, -1792..1792.
inline int32_t noise1(const PermutationTable& table, int32_t x, int32_t mask) {
    // The cell + 1 is taken in uint32_t: it wraps for the last cell and never overflows.
    const uint32_t cell = uint32_t(x >> 8);
    const uint32_t i0 = cell & uint32_t(mask) & 255u;
    const uint32_t i1 = (cell + 1u) & uint32_t(mask) & 255u;
    const int32_t f = x & 255;
    const int32_t r0 = gradient1(table.entries[i0], f);
    const int32_t r1 = gradient1(table.entries[i1], f - 256);
    return lerp256(r0, r1, FadeTable[uint32_t(f)]);
}

// 2-D noise at (x, y), -5376..5376.
inline int32_t noise2(const PermutationTable& table, int32_t x, int32_t y, int32_t maskX, int32_t maskY) {
    const CellGradients g =
        cellGradients(table, uint32_t(x >> 8), uint32_t(y >> 8), uint32_t(maskX), uint32_t(maskY));
    const int32_t fx = x & 255, fy = y & 255;
    const int32_t weightX = FadeTable[uint32_t(fx)];
    const int32_t bottom = lerp256(gradient2(g.g00, fx, fy), gradient2(g.g10, fx - 256, fy), weightX);
    const int32_t top =
        lerp256(gradient2(g.g01, fx, fy - 256), gradient2(g.g11, fx - 256, fy - 256), weightX);
    return lerp256(bottom, top, FadeTable[uint32_t(fy)]);
}

// noise2 inside one lattice cell, for callers that evaluate many points of the same cell. The four
// corner gradients are folded into four linear forms in fx and fy (the bottom and top interpolation
// ends and their differences), kept as 16-bit lanes with a bias of 2^15 in one 64-bit word, so that a
// point costs four products. The values are noise2's.
struct NoiseCell {
    // The lanes' factors of fx and of fy, and their constant terms with the bias.
    uint64_t du = 0, dv = 0, base = 0;

    // The cell holding (x, y) for noise2(table, x, y, maskX, maskY).
    void set(const PermutationTable& table, int32_t x, int32_t y, int32_t maskX, int32_t maskY) {
        const CellGradients g =
            cellGradients(table, uint32_t(x >> 8), uint32_t(y >> 8), uint32_t(maskX), uint32_t(maskY));
        const GradientFactors& g00 = GradientTable[g.g00];
        const GradientFactors& g10 = GradientTable[g.g10];
        const GradientFactors& g01 = GradientTable[g.g01];
        const GradientFactors& g11 = GradientTable[g.g11];
        // Lane 0: bottom end a0 = g00(fx, fy); lane 1: b0 - a0 with b0 = g10(fx - 256, fy); lanes 2 and 3
        // the same for the top, at fy - 256. Each stays within +-10752 over the cell.
        du = lanes(g00.u, g10.u - g00.u, g01.u, g11.u - g01.u);
        dv = lanes(g00.v, g10.v - g00.v, g01.v, g11.v - g01.v);
        base = lanes(0, -256 * g10.u, -256 * g01.v, 256 * (g01.v - g11.u - g11.v)) + 0x8000800080008000u;
    }

    // noise2 at offset (fx, fy), 0..255 each, inside the cell.
    int32_t at(int32_t fx, int32_t fy) const {
        const uint64_t forms = du * uint64_t(fx) + dv * uint64_t(fy) + base;
        const int32_t weightX = FadeTable[uint32_t(fx)];
        // Both numerators 256 a + (b - a) w at once, in 32-bit lanes; their floors by 256 carry the
        // bias as 2^15 + 128 w, which the difference cancels.
        constexpr uint64_t Ends = 0x0000FFFF0000FFFFu;
        const uint64_t numerators = ((forms & Ends) << 8) + ((forms >> 16) & Ends) * uint64_t(weightX);
        const int32_t bottom = int32_t(uint32_t(numerators) >> 8), top = int32_t(numerators >> 40);
        return bottom - (32768 + 128 * weightX) + (((top - bottom) * FadeTable[uint32_t(fy)]) >> 8);
    }

  private:
    static constexpr uint64_t lanes(int32_t a, int32_t b, int32_t c, int32_t d) {
        return uint64_t(int64_t(a)) + (uint64_t(int64_t(b)) << 16) + (uint64_t(int64_t(c)) << 32) +
               (uint64_t(int64_t(d)) << 48);
    }
};

// noise2(table, x, y + i dy, maskX, maskY) for i = 0, 1, 2, ... in turn, the y sums wrapping at 32
// bits; 0 < dy < 256. For a column of pixels that steps through the noise in y only: the corner
// gradients are looked up once per cell and the interpolations stepped row by row.
struct NoiseColumn {
    NoiseColumn(const PermutationTable& table, int32_t x, int32_t y, int32_t dy, int32_t maskX,
                int32_t maskY);

    int32_t next() {
        if (fy > 255) enterCell();
        const int32_t value = lerp256(bottom >> 8, top >> 8, FadeTable[uint32_t(fy)]);
        bottom += bottomStep;
        top += topStep;
        fy += dy;
        return value;
    }

    // The next values into out[0..], as many as stay in the current cell and at most `limit` (> 0);
    // returns how many. A loop without branches, so that the compiler can vectorise it; inlined, so
    // that noise2Column's copy built for AVX2 vectorises it in eight lanes. `fades`, when
    // given, holds the y fade weights of these values, FadeTable[(y + j dy) & 255] for value j.
    [[gnu::always_inline]] int32_t fill(int32_t* out, int32_t limit, const int32_t* fades = nullptr) {
        if (fy > 255) enterCell();
        const int32_t inCell = (255 - fy) / dy + 1;
        const int32_t n = inCell < limit ? inCell : limit;
        int32_t weights[256];  // the fade weights first: a gather, which the vector loop cannot do
        if (!fades) {
            for (int32_t j = 0, f = fy; j < n; ++j, f += dy) weights[j] = FadeTable[uint32_t(f)];
            fades = weights;
        }
        // The numerators as next() steps them (they never leave 32 bits): added up, not multiplied, as
        // SSE2 has no 32-bit product in lanes.
        uint32_t numeratorA = uint32_t(bottom), numeratorB = uint32_t(top);
        for (int32_t j = 0; j < n; ++j) {
            out[j] = lerp256(int32_t(numeratorA) >> 8, int32_t(numeratorB) >> 8, fades[j]);
            numeratorA += uint32_t(bottomStep);
            numeratorB += uint32_t(topStep);
        }
        bottom += n * bottomStep;
        top += n * topStep;
        fy += n * dy;
        return n;
    }

  private:
    void enterCell();  // sets up the cell holding y

    const PermutationTable& table;
    uint32_t cellX, maskX, cellBase, maskY;  // cellBase + fy: the coordinate of the next value
    int32_t fx, weightX, dy, fy;
    int32_t bottom, top, bottomStep, topStep;  // 256 a + (b - a) w of both interpolations, and their steps
};

// noise2(table, x, y + i * dy, maskX, maskY) for i = 0..count - 1 into out[i], as NoiseColumn.
// `fades`, when given, holds FadeTable[(y + i dy) & 255] for every i: callers whose columns share
// their y coordinates make them once.
void noise2Column(const PermutationTable& table, int32_t x, int32_t y, int32_t dy, int32_t count,
                  int32_t maskX, int32_t maskY, int32_t* out, const int32_t* fades = nullptr);

// One mutation step: every magnitude walks one random step up or down between 0 and 7, then the
// entries that sit at magnitude 0 trade bytes (a rotation toward lower indices), so directions change
// only where a gradient contributes nothing. Draws exactly 256 bits from the show's generator.
void stirPermutation(PermutationTable& table, RandomState& random);

// |noise2(a + 4t, b)| with x period 8 cells, plus a sine ripple of -128..128 over (a, b) that moves
// with t. All sums wrap at 32 bits; the sines use the low 10 bits of their angles.
int32_t rippleNoise(const PermutationTable& table, int32_t a, int32_t b, int32_t t);

// Fills width x height pixels (3 bytes blue, green, red; rows width * 3 bytes apart, row 0 first) with
// blue noise: pixel (j, i) gets blue ((noise2(8j, 8i, 255, 255) >> 6) + 128) & 255, green = red = 0.
// One lattice cell spans 32 x 32 pixels.
void drawNoisePicture(uint8_t* buffer, const PermutationTable& table, int32_t width, int32_t height);

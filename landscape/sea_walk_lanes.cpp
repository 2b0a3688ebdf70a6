// The sea walk's heights in 128-bit lanes (WebAssembly SIMD, SSE2, NEON): the same entries as the
// one-step finder in sea_walk.cpp, bit for bit, and each step's row with them. Written in the
// compilers' vector types, so that one text serves every target with four 32-bit lanes.
#include "landscape/sea_walk.h"

#if VORTANE_LANES
#include <cstring>

namespace columns {
namespace {

typedef int32_t Lanes __attribute__((vector_size(16)));
typedef uint32_t ULanes __attribute__((vector_size(16)));
typedef double Doubles __attribute__((vector_size(32)));
constexpr int32_t Width = 4;

inline Lanes load(const int32_t* from) {
    Lanes v;
    std::memcpy(&v, from, sizeof v);
    return v;
}
inline void store(int32_t* to, const Lanes& v) { std::memcpy(to, &v, sizeof v); }

}  // namespace

// As wideSeaHeights: the steps inside one lattice cell follow each other, and each run of them shares
// its corner gradients, found from the cell's key; the lanes evaluate the interpolation exactly as
// NoiseCell does (every product stays far inside 32 bits). The march's own cell is not moved, which
// changes nothing: a cell holds noise2's values for its key whenever it was set up.
void laneSeaHeights(const Terrain& t, int32_t x, int32_t y, int32_t q, int32_t kx, int32_t ky, int32_t n,
                    int32_t count, SeaSteps& steps) {
    int32_t waves[HeightsRoom], keys[HeightsRoom], fx[HeightsRoom], fy[HeightsRoom], wx[HeightsRoom],
        wy[HeightsRoom], alongY[HeightsRoom], alongX[HeightsRoom];
    const ULanes lane = {0, 1, 2, 3};
    const ULanes stepX = lane * uint32_t(kx), stepY = lane * uint32_t(ky), stepQ = lane * uint32_t(n);
    const int32_t filled = (count + Width - 1) & -Width;
    for (int32_t g = 0; g < filled; g += Width) {
        const Lanes sx = Lanes(uint32_t(x) + uint32_t(g) * uint32_t(kx) + stepX);
        const Lanes sy = Lanes(uint32_t(y) + uint32_t(g) * uint32_t(ky) + stepY);
        const ULanes nx = ULanes(sx >> 8) - t.ridgeShift, ny = ULanes(sy >> 8);
        store(alongY + g, Lanes(ULanes(sy >> 5) & 1023u));
        store(alongX + g, Lanes((ULanes(sx >> 6) - t.waveShift) & 1023u));
        store(keys + g, Lanes(((nx >> 8) & 255u) | (ny & 0xFF00u)));
        store(fx + g, Lanes(nx & 255u));
        store(fy + g, Lanes(ny & 255u));
    }
    for (int32_t i = 0; i < filled; ++i) {
        waves[i] = Sines.over256[alongY[i]] * Sines.over128[alongX[i]];
        wx[i] = FadeTable[size_t(fx[i])];
        wy[i] = FadeTable[size_t(fy[i])];
    }
    for (int32_t start = 0; start < count;) {
        const int32_t key = keys[start];
        int32_t end = start + 1;
        while (end < count && keys[end] == key) ++end;
        const uint32_t cellY = uint32_t(key) >> 8, ix0 = uint32_t(key) & 255u, ix1 = (ix0 + 1u) & 255u;
        const uint32_t p0 = BasePermutation[cellY], p1 = BasePermutation[(cellY + 1u) & 255u];
        const GradientFactors& g00 = GradientTable[t.wave.entries[ix0 ^ p0]];
        const GradientFactors& g10 = GradientTable[t.wave.entries[ix1 ^ p0]];
        const GradientFactors& g01 = GradientTable[t.wave.entries[ix0 ^ p1]];
        const GradientFactors& g11 = GradientTable[t.wave.entries[ix1 ^ p1]];
        // Lanes past the run belong to the next run, which writes them again.
        for (int32_t j = start; j < end; j += Width) {
            const Lanes u = load(fx + j), v = load(fy + j), weightX = load(wx + j);
            const Lanes u1 = u - 256, v1 = v - 256;
            const Lanes d00 = g00.u * u + g00.v * v, d10 = g10.u * u1 + g10.v * v;
            const Lanes d01 = g01.u * u + g01.v * v1, d11 = g11.u * u1 + g11.v * v1;
            const Lanes bottom = d00 + (((d10 - d00) * weightX) >> 8);
            const Lanes top = d01 + (((d11 - d01) * weightX) >> 8);
            const Lanes ridges = bottom + (((top - bottom) * load(wy + j)) >> 8);
            const Lanes sign = ridges >> 31;
            const Lanes p = load(waves + j) - (((ridges ^ sign) - sign) << 10) + t.seaLevel;  // seaHeight
            // seaLevelTerm, with min as a select, and seaRed.
            const Lanes depth = Lanes(uint32_t(q) + uint32_t(j) * uint32_t(n) + stepQ);
            const Lanes level = (depth >> 12) - ((p + t.u) >> 16) - 395;
            const Lanes below = level < 58;
            const Lanes f = (level & below) | (58 & ~below);
            // The row p / q + HorizonRow by dividing in doubles, exact as in wideSeaHeights.
            const Doubles quotient =
                __builtin_convertvector(p, Doubles) / __builtin_convertvector(depth, Doubles);
            store(steps.height + j, p);
            store(steps.f + j, f);
            const ULanes red = ULanes((f + 68) & 255) << 16;
            std::memcpy(steps.red + j, &red, sizeof red);
            store(steps.row + j, __builtin_convertvector(quotient, Lanes) + HorizonRow);
        }
        start = end;
    }
}

}  // namespace columns
#endif

// The sea walk's heights in AVX2's eight lanes, on x86-64 processors that have them: the same entries
// as the one-step finder in sea_walk.cpp, bit for bit, and each step's row with them.
#include "landscape/sea_walk.h"

#if VORTANE_AVX2
#include <immintrin.h>

#include <cstring>

#include "fixmath/trig.h"

namespace columns {
namespace {

typedef int32_t Lanes __attribute__((vector_size(32)));
typedef uint32_t ULanes __attribute__((vector_size(32)));

// The wave grid's sines and the fade curve as whole ints, for the lanes' look-ups.
struct WideLookups {
    int32_t over256[1024], over128[1024], fade[256];
};

WideLookups makeWideLookups() {
    WideLookups t{};
    for (int32_t i = 0; i < 1024; ++i) t.over256[i] = sin1024(i) >> 8, t.over128[i] = sin1024(i) >> 7;
    for (int32_t i = 0; i < 256; ++i) t.fade[i] = FadeTable[size_t(i)];
    return t;
}

const WideLookups WideTables = makeWideLookups();

// A lattice cell's four corner gradients as factors of their linear forms: noise2 with mask 255
// inside the cell whose key is cell x | cell y << 8.
struct CornerFactors {
    int32_t u00, v00, u10, v10, u01, v01, u11, v11;
};

CornerFactors cornerFactors(const PermutationTable& table, uint32_t key) {
    const CellGradients g = keyedCellGradients(table, key);
    const GradientFactors& g00 = GradientTable[g.g00];
    const GradientFactors& g10 = GradientTable[g.g10];
    const GradientFactors& g01 = GradientTable[g.g01];
    const GradientFactors& g11 = GradientTable[g.g11];
    return {g00.u, g00.v, g10.u, g10.v, g01.u, g01.v, g11.u, g11.v};
}

// Lanes from eight ints; by reference, as a vector return value is passed differently with and
// without AVX.
inline void loadLanes(Lanes& v, const int32_t* from) { std::memcpy(&v, from, sizeof v); }

}  // namespace

// seaHeightsOneByOne's entries, rows included, eight steps a lane each. What differs:
// - The ridges' noise2 is not read through the march's cell: the steps inside one lattice cell follow
//   each other, and each run of them shares its corner gradients, found here from the cell's key. The
//   lanes evaluate noise2's interpolation exactly as NoiseCell does (every product stays far inside
//   32 bits, so lanes and scalars agree). The march's own cell is not moved, which changes nothing:
//   a cell holds noise2's values for its key whenever it was set up.
// - Each step's row comes with its height (see the division below).
VORTANE_TARGET_AVX2 void wideSeaHeights(const Terrain& t, int32_t x, int32_t y, int32_t q, int32_t kx,
                                        int32_t ky, int32_t n, int32_t count, SeaSteps& steps) {
    // The lattice steps' indices eight at a time, then their look-ups; whole groups of eight, the
    // spare lanes past count included.
    int32_t waves[HeightsRoom], keys[HeightsRoom + 8], fx[HeightsRoom], fy[HeightsRoom], wx[HeightsRoom],
        wy[HeightsRoom], alongY[HeightsRoom], alongX[HeightsRoom];
    const ULanes lane = {0, 1, 2, 3, 4, 5, 6, 7};
    const ULanes stepX = lane * uint32_t(kx), stepY = lane * uint32_t(ky), stepQ = lane * uint32_t(n);
    const int32_t groups = (count + 7) >> 3;
    for (int32_t g = 0; g < groups; ++g) {
        const uint32_t first = uint32_t(8 * g);
        const Lanes sx = Lanes(uint32_t(x) + first * uint32_t(kx) + stepX);
        const Lanes sy = Lanes(uint32_t(y) + first * uint32_t(ky) + stepY);
        const ULanes nx = ULanes(sx >> 8) - t.ridgeShift, ny = ULanes(sy >> 8);
        const Lanes indexY = Lanes(ULanes(sy >> 5) & 1023u),
                    indexX = Lanes((ULanes(sx >> 6) - t.waveShift) & 1023u);
        // cellKey written out: a template built without AVX2 cannot hand back AVX2's lanes.
        const Lanes key = Lanes(((nx >> 8) & 255u) | (ny & 0xFF00u));
        const Lanes cellX = Lanes(nx & 255u), cellY = Lanes(ny & 255u);
        std::memcpy(alongY + 8 * g, &indexY, sizeof indexY);
        std::memcpy(alongX + 8 * g, &indexX, sizeof indexX);
        std::memcpy(keys + 8 * g, &key, sizeof key);
        std::memcpy(fx + 8 * g, &cellX, sizeof cellX);
        std::memcpy(fy + 8 * g, &cellY, sizeof cellY);
    }
    for (int32_t i = 8 * groups; i < 8 * groups + 8; ++i) keys[i] = -1;  // no cell's: the run search stops
    for (int32_t i = 0; i < 8 * groups; ++i) {
        waves[i] = WideTables.over256[alongY[i]] * WideTables.over128[alongX[i]];
        wx[i] = WideTables.fade[fx[i]];
        wy[i] = WideTables.fade[fy[i]];
    }
    // A run starting inside the last group reads up to seven lanes past it: give them values, so
    // that no lane computes with what the stack happened to hold (their results are not used). Eight
    // entries, not the rest of the room: zeroing that would take a call to memset for each array.
    const Lanes zero = {};
    for (int32_t* lanes : {waves, fx, fy, wx, wy}) std::memcpy(lanes + 8 * groups, &zero, sizeof zero);
    for (int32_t start = 0; start < count;) {
        const int32_t key = keys[start];
        // The run ends at the first step of another cell: eight keys compared at a time.
        const Lanes same = {key, key, key, key, key, key, key, key};
        int32_t end = start + 1;
        while (end < count) {
            Lanes ahead;
            loadLanes(ahead, keys + end);
            const uint32_t other = uint32_t(_mm256_movemask_ps(_mm256_castsi256_ps(__m256i(ahead != same))));
            if (other != 0) {
                end += __builtin_ctz(other);
                break;
            }
            end += 8;
        }
        if (end > count) end = count;
        const CornerFactors c = cornerFactors(t.wave, uint32_t(key));
        // Lanes past the run belong to the next run, which writes them again.
        for (int32_t j = start; j < end; j += 8) {
            Lanes u, v, weightX, weightY, waveTerms;
            loadLanes(u, fx + j);
            loadLanes(v, fy + j);
            loadLanes(weightX, wx + j);
            loadLanes(weightY, wy + j);
            loadLanes(waveTerms, waves + j);
            const Lanes u1 = u - 256, v1 = v - 256;
            const Lanes d00 = c.u00 * u + c.v00 * v, d10 = c.u10 * u1 + c.v10 * v;
            const Lanes d01 = c.u01 * u + c.v01 * v1, d11 = c.u11 * u1 + c.v11 * v1;
            const Lanes bottom = d00 + (((d10 - d00) * weightX) >> 8);
            const Lanes top = d01 + (((d11 - d01) * weightX) >> 8);
            const Lanes ridges = bottom + (((top - bottom) * weightY) >> 8);
            const Lanes sign = ridges >> 31;
            const Lanes p = waveTerms - (((ridges ^ sign) - sign) << 10) + t.seaLevel;  // seaHeight
            // The colour's terms of the step's own: seaLevelTerm, with min as a select, and seaRed.
            const Lanes depth = Lanes(uint32_t(q) + uint32_t(j) * uint32_t(n) + stepQ);
            const Lanes level = (depth >> SeaDepthShift) - ((p + t.u) >> SeaHeightShift) - SeaLevelBase;
            const Lanes below = level < SeaLevelMost;
            const Lanes f = (level & below) | (SeaLevelMost & ~below);
            const ULanes red = ULanes((f + SeaRedOffset) & 255) << 16;
            // The row p / q + HorizonRow, by dividing in doubles: |p| < 2^31 and 0 < q < 2^21 (the last
            // stage ends at depth 557056), so a quotient that is not whole lies at least 2^-21 from
            // every whole number, more than a double's rounding can move it, and truncating gives the
            // exact integer quotient.
            const __m256i heights = __m256i(p), depths = __m256i(depth);
            const __m128i low =
                _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(heights)),
                                                  _mm256_cvtepi32_pd(_mm256_castsi256_si128(depths))));
            const __m128i high =
                _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(heights, 1)),
                                                  _mm256_cvtepi32_pd(_mm256_extracti128_si256(depths, 1))));
            const Lanes row = Lanes(_mm256_set_m128i(high, low)) + HorizonRow;
            std::memcpy(steps.height + j, &p, sizeof p);
            std::memcpy(steps.f + j, &f, sizeof f);
            std::memcpy(steps.red + j, &red, sizeof red);
            std::memcpy(steps.row + j, &row, sizeof row);
        }
        start = end;
    }
}
}  // namespace columns
#endif

// The column renderer. Each column is a single ray that walks away from the viewer in growing
// steps and paints upward whatever rises above what it has painted so far; the sky fills the rest.
#include "landscape/column_renderer.h"

#include <array>
#include <cstddef>
#include <cstring>

#include "fixmath/fixed_point.h"
#include "fixmath/noise.h"
#include "fixmath/trig.h"
#include "shell/screen.h"

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

constexpr int32_t FirstRow = 1, LastRow = 478;  // rows 0 and 479 are never painted here

// Carries from the last sample of one column to the first of the next, across view passes.
bool previousSampleIsland;

struct Stage {
    int32_t limitIncrease, slopeShift;
    bool halve;  // the last stage halves the step instead of doubling it
};
constexpr Stage Stages[8] = {{0, 0, false},     {20480, 1, false}, {65536, 2, false}, {65536, 3, false},
                             {65536, 4, false}, {65536, 5, false}, {94208, 6, false}, {98304, 5, true}};

// Wrapping arithmetic for the animation terms, which grow with the frame count.
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }
inline int32_t wrapMul(int32_t a, int32_t b) { return int32_t(uint32_t(a) * uint32_t(b)); }

// sin1024 >> 8 and >> 7 by the low 10 bits of the angle: the sea's wave grid and the cloud ripple.
struct ShiftedSines {
    int16_t over256[1024], over128[1024];
};

ShiftedSines makeShiftedSines() {
    ShiftedSines t{};
    for (int32_t i = 0; i < 1024; ++i) {
        t.over256[i] = int16_t(sin1024(i) >> 8);
        t.over128[i] = int16_t(sin1024(i) >> 7);
    }
    return t;
}

const ShiftedSines Sines = makeShiftedSines();

inline int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int32_t min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t max(int32_t a, int32_t b) { return a > b ? a : b; }
// |a| for the noise's small values, without a branch: the sign of a noise value is no better than a
// coin toss.
inline int32_t magnitude(int32_t a) {
    const int32_t sign = a >> 31;
    return (a ^ sign) - sign;
}

// ---- Terrain ------------------------------------------------------------------------------------

// The terms of the height field that stay fixed for a scene frame and camera height.
struct Terrain {
    const PermutationTable& wave;
    const PermutationTable& land;
    uint32_t waveShift;   // 64 F: the wave grid travels along x
    uint32_t ridgeShift;  // 8 F: the ridges drift along x
    int32_t seaLevel;     // 16 sin1024(8 F) - u - 20250624: the slow rise and fall, relative to the camera
    int32_t u;
};

// Far from the origin the sum of squares wraps, and the test holds in bands far out at sea.
inline bool onIsland(int32_t x, int32_t y) {
    const uint32_t ax = uint32_t(x >> 5), ay = uint32_t(y >> 5);
    return int32_t(ax * ax + ay * ay) < 33554432;
}

// The height field reads its noise a lattice cell at a time for many samples in a row: the cell is
// set up again only when a sample leaves it. Tables with mask 255 only.
struct CellNoise {
    NoiseCell cell;
    uint32_t key = ~0u;  // cell x in bits 0-7, cell y in bits 8-15; no cell yet

    // noise2(table, nx, ny, 255, 255): with mask 255 it reads bits 0-15 of its coordinates only.
    int32_t at(const PermutationTable& table, uint32_t nx, uint32_t ny) {
        const uint32_t k = ((nx >> 8) & 255u) | (ny & 0xFF00u);
        if (k != key) {
            key = k;
            cell.set(table, int32_t(nx), int32_t(ny), 255, 255);
        }
        return cell.at(int32_t(nx & 255u), int32_t(ny & 255u));
    }
};

struct TerrainNoise {
    CellNoise ridges, relief, detail, grain;  // the sea's ridges, the island's relief and detail, the sand
};

int32_t islandHeight(const Terrain& t, TerrainNoise& noise, int32_t x, int32_t y) {
    const int32_t relief = 4 * noise.relief.at(t.land, uint32_t(x >> 11), uint32_t(y >> 11)) +
                           noise.detail.at(t.land, uint32_t(x >> 9), uint32_t(y >> 9)) - 19456;
    return relief * 1024 - t.u;
}

// The sand colour's noise and grain terms.
int32_t sandGrain(const Terrain& t, TerrainNoise& noise, int32_t x, int32_t y) {
    return (noise.grain.at(t.wave, uint32_t(x >> 10) + t.ridgeShift, uint32_t(y >> 10)) >> 6) +
           (BasePermutation[((y >> 10) & 255) ^ BasePermutation[(x >> 10) & 255]] >> 5);
}

struct Colour {
    int32_t blue, green, red;  // stored as their low 8 bits
};

// blue | green << 8 | red << 16, each channel's low 8 bits.
constexpr uint32_t packColour(int32_t blue, int32_t green, int32_t red) {
    return uint32_t(blue & 255) | uint32_t(green & 255) << 8 | uint32_t(red & 255) << 16;
}

// The sea's blue and green bytes by e's low 8 bits: e - 67 and e + 84.
constexpr std::array<uint32_t, 256> makeSeaBlueGreen() {
    std::array<uint32_t, 256> t{};
    for (int32_t e = 0; e < 256; ++e) t[size_t(e)] = packColour(e - 67, e + 84, 0);
    return t;
}
constexpr std::array<uint32_t, 256> SeaBlueGreen = makeSeaBlueGreen();

inline uint8_t* pixelAt(uint8_t* frame, int32_t column, int32_t row) {
    return frame + (size_t(row) * PictureWidth + size_t(column)) * 3;
}

// Terrain pixels are averaged with their left neighbour, which the previous frame painted. All three
// channels at once: (a & b) + ((a ^ b) >> 1) is the floor of the mean of each byte. The left pixel is
// read from the word ending at it, and three bytes are written: no access overlaps a pixel written just
// before, which would hold the read up until that write is done.
inline void blendPixel(uint8_t* px, uint32_t colour) {
    uint32_t left;
    std::memcpy(&left, px - 4, 4);  // column 0: the last pixel of the row below
    left >>= 8;
    const uint32_t mean = (left & colour) + (((left ^ colour) >> 1) & 0x007F7F7Fu);
    const uint16_t blueGreen = uint16_t(mean);
    std::memcpy(px, &blueGreen, 2);
    px[2] = uint8_t(mean >> 16);
}

// Whether any of the points (x, y) + j (kx, ky), j = 0..count - 1, can be on the island. Near the
// origin (x >> 5 and y >> 5 within +-32767) the sum of squares does not wrap and the island is the
// disc, so a segment whose bounding box stays outside it has none.
bool mayReachIsland(int32_t x, int32_t y, int32_t kx, int32_t ky, int32_t count) {
    // The last point lies on the walk's way, inside 32 bits; the product alone might not be.
    const int32_t xEnd = int32_t(uint32_t(x) + uint32_t(count - 1) * uint32_t(kx));
    const int32_t yEnd = int32_t(uint32_t(y) + uint32_t(count - 1) * uint32_t(ky));
    const int32_t x0 = min(x, xEnd) >> 5, x1 = max(x, xEnd) >> 5, y0 = min(y, yEnd) >> 5,
                  y1 = max(y, yEnd) >> 5;
    if (x0 < -32767 || x1 > 32767 || y0 < -32767 || y1 > 32767) return true;
    const int32_t gapX = x0 > 0 ? x0 : (x1 < 0 ? -x1 : 0), gapY = y0 > 0 ? y0 : (y1 < 0 ? -y1 : 0);
    return gapX * gapX + gapY * gapY < 33554432;
}

// Whether p / q, truncated, is at least k; for q > 0.
inline bool reaches(int32_t p, int32_t q, int64_t k) {
    return k > 0 ? int64_t(p) >= k * q : int64_t(p) > (k - 1) * q;
}

// Whether a sample of height p at depth q reaches row top + 1, top + 2, top + 3: it paints up to row
// p / q + 241 (truncated) when that rises above top, that is when p / q >= top - 240. Comparing p with
// multiples of q finds out without dividing: the quotient is at least k > 0 when p >= k q, at least
// k <= 0 when p > (k - 1) q.
struct Reached {
    bool paints, second, third;
};

inline Reached rowsReached(int32_t p, int32_t q, int32_t top) {
    const int64_t lowest = int64_t(top) - 240;
    if (lowest + 2 <= 0) {
        // Below the horizon all three quotients are at most 0: one product serves them.
        const int64_t below = (lowest - 1) * q;
        return {p > below, p > below + q, p > below + 2 * q};
    }
    return {reaches(p, q, lowest), reaches(p, q, lowest + 1), reaches(p, q, lowest + 2)};
}

// The march's state between samples and stages.
struct March {
    int32_t x, y, q;      // the sample's position and depth
    int32_t top;          // highest row painted so far
    int32_t previous;     // height of the sample before
    bool previousIsland;  // whether the sample before was on the island
    TerrainNoise noise;
};

// The samples of a stage that can reach the island, until q reaches the limit.
[[gnu::noinline]] void marchIslandStage(const Terrain& t, March& m, uint8_t* columnBase, int32_t kx,
                                        int32_t ky, int32_t n, int32_t limit, int32_t shift) {
    int32_t x = m.x, y = m.y, q = m.q, top = m.top, previous = m.previous;
    bool previousIsland = m.previousIsland;
    const uint32_t waveShift = t.waveShift, ridgeShift = t.ridgeShift;
    const int32_t seaLevel = t.seaLevel, u = t.u;
    const int32_t seaSlopeShift = shift + 9;  // (a >> shift) >> 9 in one
    do {
        const bool island = onIsland(x, y);
        int32_t p;
        if (island) {
            p = islandHeight(t, m.noise, x, y);
        } else {
            const int32_t waves = Sines.over256[uint32_t(y >> 5) & 1023u] *
                                  Sines.over128[(uint32_t(x >> 6) - waveShift) & 1023u];
            const int32_t ridges = m.noise.ridges.at(t.wave, uint32_t(x >> 8) - ridgeShift, uint32_t(y >> 8));
            p = waves - 1024 * magnitude(ridges) + seaLevel;
        }
        const auto [paints, second, third] = rowsReached(p, q, top);
        if (paints) {
            // Mostly one row or two above top; from three on the division finds the row.
            const int32_t row = third ? p / q + 241 : top + 1 + int32_t(second);
            uint32_t colour;
            if (island) {
                int32_t e = sandGrain(t, m.noise, x, y) + (q >> 13);
                if (previousIsland) e += ((p - previous) >> shift) >> 12;
                colour = packColour(e + 75, e + 120, e - 116);
            } else {
                const int32_t f = min((q >> 12) - ((p + u) >> 16) - 395, 58);
                const int32_t e = f + clamp((p - previous) >> seaSlopeShift, -8, 8);
                colour = SeaBlueGreen[uint32_t(e) & 255u] | uint32_t((f + 68) & 255) << 16;
            }
            if (!third && top + 2 <= LastRow) {
                // One row or two, the second without a branch: when it is not this sample's, a later
                // sample or the sky paints it over, as every row up to LastRow is painted.
                uint8_t* px = columnBase + size_t(top + 1) * PictureRowBytes;
                blendPixel(px, colour);
                blendPixel(px + PictureRowBytes, colour);
            } else {
                const int32_t last = min(row, LastRow);  // never above the picture
                for (int32_t r = top + 1; r <= last; ++r)
                    blendPixel(columnBase + size_t(r) * PictureRowBytes, colour);
            }
            top = row;
            q += n;
            x += kx;
            y += ky;
        } else {
            // Hidden behind what the column shows already: stride on twice as far.
            q += 2 * n;
            x += 2 * kx;
            y += 2 * ky;
        }
        previous = p;
        previousIsland = island;
    } while (q < limit);
    m.x = x, m.y = y, m.q = q, m.top = top, m.previous = previous, m.previousIsland = previousIsland;
}

// ---- Heights at sea, found ahead ----------------------------------------------------------------

constexpr int32_t HeightsBatch = 64;               // steps found ahead at most
constexpr int32_t HeightsRoom = HeightsBatch + 8;  // with the last group of eight's spare lanes

// On x86-64 the heights are found in AVX2's eight lanes when the processor has them; elsewhere, and
// on an x86-64 without them, one step at a time, which is faster there than the lanes split up.
#ifndef VORTANE_WIDE_HEIGHTS
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VORTANE_WIDE_HEIGHTS 1
#else
#define VORTANE_WIDE_HEIGHTS 0
#endif
#endif

// What the paint decisions read of the steps ahead.
struct SeaSteps {
    int32_t height[HeightsRoom];
    int32_t f[HeightsRoom];     // the colour's level term
    uint32_t red[HeightsRoom];  // the red byte, in place
    int32_t row[HeightsRoom];   // height / q + 241, truncated: the row a step reaches (AVX2 only)
};

#if VORTANE_WIDE_HEIGHTS
typedef int32_t Lanes __attribute__((vector_size(32)));
typedef uint32_t ULanes __attribute__((vector_size(32)));

// The wave grid's sines and the fade curve as whole ints, for the lanes' look-ups.
struct WideLookups {
    int32_t over256[1024], over128[1024], fade[256];
};

WideLookups makeWideLookups() {
    WideLookups t{};
    for (int32_t i = 0; i < 1024; ++i) t.over256[i] = Sines.over256[i], t.over128[i] = Sines.over128[i];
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
    const uint32_t cellY = key >> 8, ix0 = key & 255u, ix1 = (ix0 + 1u) & 255u;
    const uint32_t p0 = BasePermutation[cellY], p1 = BasePermutation[(cellY + 1u) & 255u];
    const GradientFactors& g00 = GradientTable[table.entries[ix0 ^ p0]];
    const GradientFactors& g10 = GradientTable[table.entries[ix1 ^ p0]];
    const GradientFactors& g01 = GradientTable[table.entries[ix0 ^ p1]];
    const GradientFactors& g11 = GradientTable[table.entries[ix1 ^ p1]];
    return {g00.u, g00.v, g10.u, g10.v, g01.u, g01.v, g11.u, g11.v};
}

// Lanes from eight ints; by reference, as a vector return value is passed differently with and
// without AVX.
inline void loadLanes(Lanes& v, const int32_t* from) { std::memcpy(&v, from, sizeof v); }

// The heights of count steps (kx, ky, n) from (x, y, q) on, count <= HeightsBatch, into the first
// count entries of steps (the rest are left with any value). The ridges' noise2 in eight lanes: the
// steps inside one lattice cell follow each other, and each run of them shares its corner gradients.
// Every product stays far inside 32 bits. Steps the walk skips lie between ones it takes, so
// stepping in uint32_t is only a precaution.
__attribute__((target("avx2"))) void wideSeaHeights(const Terrain& t, int32_t x, int32_t y, int32_t q,
                                                    int32_t kx, int32_t ky, int32_t n, int32_t count,
                                                    SeaSteps& steps) {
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
            const Lanes p = waveTerms - (((ridges ^ sign) - sign) << 10) + t.seaLevel;
            // The colour's terms of the step's own: f = min(q / 4096 - (p + u) / 65536 - 395, 58)
            // and the red byte.
            const Lanes depth = Lanes(uint32_t(q) + uint32_t(j) * uint32_t(n) + stepQ);
            const Lanes level = (depth >> 12) - ((p + t.u) >> 16) - 395;
            const Lanes below = level < 58;
            const Lanes f = (level & below) | (58 & ~below);
            const ULanes red = ULanes((f + 68) & 255) << 16;
            // The row, by dividing in doubles: |p| < 2^31 and 0 < q < 2^21, so a quotient that is
            // not whole lies at least 2^-21 from every whole number, more than a double's rounding
            // can move it, and truncating gives the exact integer quotient.
            const __m256i heights = __m256i(p), depths = __m256i(depth);
            const __m128i low =
                _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_castsi256_si128(heights)),
                                                  _mm256_cvtepi32_pd(_mm256_castsi256_si128(depths))));
            const __m128i high =
                _mm256_cvttpd_epi32(_mm256_div_pd(_mm256_cvtepi32_pd(_mm256_extracti128_si256(heights, 1)),
                                                  _mm256_cvtepi32_pd(_mm256_extracti128_si256(depths, 1))));
            const Lanes row = Lanes(_mm256_set_m128i(high, low)) + 241;
            std::memcpy(steps.height + j, &p, sizeof p);
            std::memcpy(steps.f + j, &f, sizeof f);
            std::memcpy(steps.red + j, &red, sizeof red);
            std::memcpy(steps.row + j, &row, sizeof row);
        }
        start = end;
    }
}
#endif

// wideSeaHeights one step at a time, with the march's own cell.
void seaHeightsOneByOne(const Terrain& t, CellNoise& ridges, int32_t x, int32_t y, int32_t q, int32_t kx,
                        int32_t ky, int32_t n, int32_t count, SeaSteps& steps) {
    uint32_t bx = uint32_t(x), by = uint32_t(y), bq = uint32_t(q);
    for (int32_t i = 0; i < count; ++i, bx += uint32_t(kx), by += uint32_t(ky), bq += uint32_t(n)) {
        const int32_t sx = int32_t(bx), sy = int32_t(by);
        const int32_t waves = Sines.over256[uint32_t(sy >> 5) & 1023u] *
                              Sines.over128[(uint32_t(sx >> 6) - t.waveShift) & 1023u];
        const int32_t ridge = ridges.at(t.wave, uint32_t(sx >> 8) - t.ridgeShift, uint32_t(sy >> 8));
        const int32_t p = waves - 1024 * magnitude(ridge) + t.seaLevel;
        const int32_t f = min((int32_t(bq) >> 12) - ((p + t.u) >> 16) - 395, 58);
        steps.height[i] = p;
        steps.f[i] = f;
        steps.red[i] = uint32_t((f + 68) & 255) << 16;
    }
}

#if VORTANE_WIDE_HEIGHTS
const bool WideHeights = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#endif

// The samples of a stage that stays at sea. A sample's height depends on its position alone, and the
// positions of a stage lie on one line of steps (a hidden sample skips one), so the heights of the
// next steps are found ahead in a batch, apart from the paint decisions, which then only read them.
// RowsAhead: the steps' rows come with their heights (AVX2), so that a paint decision is a comparison
// with top; otherwise they are found from p and q as marchIslandStage does.
template <bool RowsAhead>
[[gnu::noinline]] void walkSeaStage(const Terrain& t, March& m, uint8_t* columnBase, int32_t kx, int32_t ky,
                                    int32_t n, int32_t limit, int32_t shift) {
    SeaSteps steps;
    int32_t x = m.x, y = m.y, q = m.q, top = m.top, previous = m.previous;
    const int32_t seaSlopeShift = shift + 9;  // (a >> shift) >> 9 in one
    do {
        // The steps still ahead, one at least: every step of the batch lies before the limit.
        const int32_t due = q < limit ? (limit - q + n - 1) / n : 1;
        const int32_t count = due < HeightsBatch ? due : HeightsBatch;
#if VORTANE_WIDE_HEIGHTS
        if constexpr (RowsAhead) wideSeaHeights(t, x, y, q, kx, ky, n, count, steps);
#endif
        if constexpr (!RowsAhead) seaHeightsOneByOne(t, m.noise.ridges, x, y, q, kx, ky, n, count, steps);
        int32_t i = 0;
        do {
            const int32_t p = steps.height[i];
            bool paints, second, third;  // whether the step reaches row top + 1, top + 2, top + 3
            if constexpr (RowsAhead) {
                const int32_t row = steps.row[i];
                paints = row > top;
                second = row > top + 1;
                third = row > top + 2;
            } else {
                const Reached r = rowsReached(p, q, top);
                paints = r.paints, second = r.second, third = r.third;
            }
            const int32_t e = steps.f[i] + clamp((p - previous) >> seaSlopeShift, -8, 8);
            const uint32_t colour = SeaBlueGreen[uint32_t(e) & 255u] | steps.red[i];
            if (third || top + 2 > LastRow) [[unlikely]] {
                if (paints) {
                    int32_t row;
                    if constexpr (RowsAhead) {
                        row = steps.row[i];
                    } else {
                        row = third ? p / q + 241 : top + 1 + int32_t(second);
                    }
                    const int32_t last = min(row, LastRow);  // never above the picture
                    for (int32_t r = top + 1; r <= last; ++r)
                        blendPixel(columnBase + size_t(r) * PictureRowBytes, colour);
                    top = row;
                }
            } else {
                // None, one or two rows, with no branch to guess: both rows are written, and a row that
                // is not this sample's is painted over later, by a sample or the sky.
                uint8_t* px = columnBase + size_t(top + 1) * PictureRowBytes;
                blendPixel(px, colour);
                blendPixel(px + PictureRowBytes, colour);
                top += int32_t(paints) + int32_t(second);  // a second row only with the first
            }
            // Hidden behind what the column shows already: stride on twice as far.
            const int32_t stride = 2 - int32_t(paints);
            q += stride * n;
            i += stride;
            previous = p;
        } while (i < count);
        x = int32_t(uint32_t(x) + uint32_t(i) * uint32_t(kx));
        y = int32_t(uint32_t(y) + uint32_t(i) * uint32_t(ky));
    } while (q < limit);
    m.x = x, m.y = y, m.q = q, m.top = top, m.previous = previous, m.previousIsland = false;
}

void marchSeaStage(const Terrain& t, March& m, uint8_t* columnBase, int32_t kx, int32_t ky, int32_t n,
                   int32_t limit, int32_t shift) {
#if VORTANE_WIDE_HEIGHTS
    if (WideHeights) return walkSeaStage<true>(t, m, columnBase, kx, ky, n, limit, shift);
#endif
    walkSeaStage<false>(t, m, columnBase, kx, ky, n, limit, shift);
}

int32_t marchTerrain(const LandscapeScene& s, int32_t column, int32_t dx, int32_t dy,
                     const ColumnCamera& cam) {
    const uint32_t f = uint32_t(s.frameCount);
    const Terrain terrain{
        s.waveTable, s.landTable, 64u * f, 8u * f, 16 * sin1024(int32_t(8u * f)) - cam.u - 20250624, cam.u};
    const int32_t rx = dx - cam.x, ry = dy - cam.y;
    const uint32_t ex = uint32_t(rx >> 8), ey = uint32_t(ry >> 8);
    int32_t m = isqrt(ex * ex + ey * ey);
    if (m == 0) m = 1;  // the target line lies 163840 march units ahead: never reached
    int32_t kx = rx / m, ky = ry / m, n = 81920 / m, limit = 81920;
    March march{dx, dy, 81920, FirstRow - 1, 0, previousSampleIsland, {}};  // nothing painted yet
    uint8_t* columnBase = pixelAt(s.target, column, 0);
    for (const Stage& stage : Stages) {
        limit += stage.limitIncrease;
        if (stage.halve) {
            kx >>= 1;
            ky >>= 1;
            n >>= 1;
        } else {
            kx *= 2;
            ky *= 2;
            n *= 2;
        }
        // The points the stage can sample: those before the limit, one at least.
        const int32_t reach = march.q < limit ? (limit - march.q + n - 1) / n : 1;
        if (mayReachIsland(march.x, march.y, kx, ky, reach)) {
            marchIslandStage(terrain, march, columnBase, kx, ky, n, limit, stage.slopeShift);
        } else {
            marchSeaStage(terrain, march, columnBase, kx, ky, n, limit, stage.slopeShift);
        }
    }
    previousSampleIsland = march.previousIsland;
    return march.top;
}

// ---- Sky ----------------------------------------------------------------------------------------

inline void setPixel(uint8_t* px, int32_t blue, int32_t green, int32_t red) {
    px[0] = uint8_t(blue);
    px[1] = uint8_t(green);
    px[2] = uint8_t(red);
}

// Mountain ranges and clouds read the panorama coordinate, 2560 columns per turn.
struct SkyColumn {
    const LandscapeScene& s;
    int32_t column, top;

    // Paints rows top+1..last with colourOf(y, i), i counting from 0 at top+1, and moves top up to last.
    template <typename ColourOf>
    void layer(int32_t last, ColourOf colourOf) {
        if (last > LastRow) last = LastRow;
        if (last <= top) return;
        uint8_t* px = pixelAt(s.target, column, top + 1);
        for (int32_t y = top + 1, i = 0; y <= last; ++y, ++i, px += PictureRowBytes) {
            const Colour c = colourOf(y, i);
            setPixel(px, c.blue, c.green, c.red);
        }
        top = last;
    }
    // The rows layer(last, ...) would paint.
    int32_t rowsUpTo(int32_t last) const {
        if (last > LastRow) last = LastRow;
        return last > top ? last - top : 0;
    }
};

// The terms of the sky gradient and the clouds that depend on the row alone, for one frame count and
// one camera height: the same for every column of a frame.
struct SkyRows {
    bool made = false;
    int32_t frame = 0, g = 0;  // what the rows were made for
    uint8_t gradientGreen[LastRow + 1], gradientRed[LastRow + 1];
    int16_t cloudAlong[LastRow + 1];  // the ripple's second sine, sin1024(8z - 32F) >> 8
    int16_t cloudBase[LastRow + 1];   // the clouds' level: from the fade curve, or 170 for the top clouds
    // The y fade weights of the mountains' noise (y = 4 q) and the clouds' (y = 2 (q + 1)), q = g + row.
    int32_t mountainFade[LastRow + 1], cloudFade[LastRow + 1];
};

const SkyRows& skyRows(int32_t f, int32_t g) {
    static SkyRows rows;
    if (rows.made && rows.frame == f && rows.g == g) return rows;
    rows.made = true;
    rows.frame = f;
    rows.g = g;
    const uint32_t uf = uint32_t(f);
    for (int32_t y = 0; y <= LastRow; ++y) {
        const int32_t j = (g + y + 1) >> 4, z = 2 * (g + y + 1);
        rows.gradientGreen[y] = uint8_t(160 - j);
        rows.gradientRed[y] = uint8_t(130 - j);
        rows.cloudAlong[y] = Sines.over256[(8u * uint32_t(z) - 32u * uf) & 1023u];
        rows.cloudBase[y] = int16_t(y <= 478 - g ? (FadeTable[uint32_t(z + 64) & 255u] >> 2) + 106 : 170);
        rows.mountainFade[y] = FadeTable[(4u * uint32_t(g + y)) & 255u];
        rows.cloudFade[y] = FadeTable[uint32_t(z) & 255u];
    }
    return rows;
}

int32_t noiseTop(const PermutationTable& t, int32_t x, int32_t y, int32_t shift) {
    return absInt(noise2(t, x, y, 255, 255) >> shift);
}

[[gnu::always_inline]] inline void paintSkyLayers(const LandscapeScene& s, int32_t column, int32_t k,
                                                  int32_t g, int32_t top) {
    const int32_t f = s.frameCount, h = s.heading;
    const int32_t pos = (k - (h >> 1) - 2 * h + 2560) % 2560;
    const int32_t w = sin1024((pos >> 2) - 64) >> 9;
    const PermutationTable& land = s.landTable;
    const int32_t t1 = 160 - g + w + noiseTop(land, 8 * pos, 128, 9) + noiseTop(land, 4 * pos, 128, 8) +
                       noiseTop(land, 2 * pos, 128, 7);
    const int32_t t2 = 180 - g + w + noiseTop(land, 2 * pos, 394, 6) + noiseTop(land, 4 * pos, 394, 7) +
                       noiseTop(land, pos, 394, 5);
    const int32_t mountainNoiseX = wrapMul(2, wrapAdd(pos, wrapMul(4, f)));
    const auto& bp = BasePermutation;
    SkyColumn sky{s, column, top};
    const SkyRows& rows = skyRows(f, g);
    // The mountains' fade weights from the row above top on (none left when top is at the top).
    auto mountainFades = [&]() { return rows.mountainFade + min(sky.top + 1, LastRow + 1); };
    // Per-row noise of the mountains and clouds, a column of the wave table at a time.
    int32_t noise[LastRow + 1];

    sky.layer(206 - g + ((pos >> 7) & 1), [&](int32_t y, int32_t) {
        const int32_t v = bp[(f ^ (column >> 1) ^ (y - 1)) & 255] >> 5;
        return Colour{255, v + 135, v + 115};
    });
    const int32_t horizon = 209 - g + (bp[(pos >> 4) & 255] & 1);
    sky.layer((horizon < t1 ? horizon : t1) - 1, [](int32_t, int32_t) { return Colour{190, 150, 145}; });
    noise2Column(s.waveTable, mountainNoiseX, 4 * (g + sky.top + 1), 4, sky.rowsUpTo(t1 - 1), 7, 7, noise,
                 mountainFades());
    sky.layer(t1 - 1, [&](int32_t y, int32_t i) {
        const int32_t q = g + y;
        int32_t a = (bp[((((q & 1) + pos) >> 1) & 255) ^ bp[q & 255]] >> 3) - 2 * q + 638;
        const int32_t b = bp[((((a >> 3) ^ pos) >> 1) & 255) ^ bp[(q >> 1) & 255]];
        const int32_t d = ((a >> 2) + 2 * b) & 48;
        a = a - d - (d >> 1);
        const int32_t n = (noise[i] >> 5) + 200;
        const int32_t red = ((130 - (q >> 4)) * (639 - 2 * q)) >> 8;
        const int32_t green = ((((2 * q - 384) * n * a) >> 8) + (160 - (q >> 4)) * (639 - 2 * q)) >> 8;
        return Colour{(162945 - 510 * q) >> 8, green, red};
    });
    noise2Column(s.waveTable, mountainNoiseX, 4 * (g + sky.top + 1), 4, sky.rowsUpTo(t2 - 1), 7, 7, noise,
                 mountainFades());
    sky.layer(t2 - 1, [&](int32_t y, int32_t i) {
        const int32_t q = g + y, r = 447 - q;
        if (1567 - ((r - 139) >> 4) <= pos && pos <= 1570) {
            // The waterfall: its pattern moves one row every two frames.
            const int32_t a = (bp[bp[wrapAdd(f >> 1, q) & 255] ^ (pos & 255)] >> 4) - (q >> 1) + 260;
            return Colour{160, a, a};
        }
        const int32_t a = (bp[bp[q & 255] ^ (pos & 255)] >> 3) - q + 378;
        const int32_t n = (noise[i] >> 5) + 200;
        const int32_t red = ((130 - (q >> 4)) * r) >> 8;
        const int32_t green = ((((q - 192) * n * a) >> 8) + (160 - (q >> 4)) * r) >> 8;
        return Colour{(255 * r) >> 8, green, red};
    });
    sky.layer(209 - g, [&](int32_t y, int32_t) {
        const int32_t v = bp[(f ^ (y + 1) ^ column) & 255] >> 6;
        return Colour{255, v + 133, v + 113};
    });
    sky.layer(350 - g, [&](int32_t y, int32_t) {
        return Colour{255, rows.gradientGreen[y], rows.gradientRed[y]};
    });
    // The clouds' ripple noise: in a column a = cx is fixed and b = z = 2 (q + 1) steps by 2 a row, so
    // its noise2 term comes a column at a time and its first sine is the column's.
    const int32_t cloudX = wrapMul(2, wrapAdd(wrapAdd(f, k), wrapMul(-2, h))) & 2046;
    const uint32_t uf = uint32_t(f);
    const int32_t across = Sines.over128[(8u * uint32_t(cloudX) + 32u * uf) & 1023u];
    // The clouds, then the top clouds while the camera is in the air, up to row 478.
    // The values first, in loops the compiler can vectorise, then the pixels a row apart.
    const int32_t first = sky.top + 1, count = LastRow + 1 - first;
    if (count <= 0) return;
    noise2Column(s.waveTable, int32_t(uint32_t(cloudX) + 4u * uf), 2 * (g + first + 1), 2, count, 7, 255,
                 noise, rows.cloudFade + first);
    const int16_t* along = rows.cloudAlong + first;
    const int16_t* base = rows.cloudBase + first;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t n = magnitude(noise[i]) + ((across * along[i]) >> 10);
        noise[i] = clamp((n >> 6) + base[i], 138, 255);
    }
    uint8_t* px = pixelAt(s.target, column, first);
    for (int32_t i = 0; i < count; ++i, px += PictureRowBytes) setPixel(px, 255, noise[i], noise[i] - 31);
}

// The sky's row loops in eight lanes where they vectorise, on processors with AVX2.
#if VORTANE_WIDE_HEIGHTS
__attribute__((target("avx2"))) void wideSky(const LandscapeScene& s, int32_t column, int32_t k, int32_t g,
                                             int32_t top) {
    paintSkyLayers(s, column, k, g, top);
}
#endif

void paintSky(const LandscapeScene& s, int32_t column, int32_t k, int32_t g, int32_t top) {
#if VORTANE_WIDE_HEIGHTS
    if (WideHeights) return wideSky(s, column, k, g, top);
#endif
    paintSkyLayers(s, column, k, g, top);
}

}  // namespace

void beginColumns() { previousSampleIsland = false; }

void renderColumn(const LandscapeScene& scene, int32_t c, int32_t base, int32_t dx, int32_t dy,
                  const ColumnCamera& camera) {
    const int32_t top = marchTerrain(scene, c, dx, dy, camera);
    paintSky(scene, c, c - base, camera.u >> 19, top);
}

void updateSpecks(LandscapeScene& s, int32_t u) {
    const int32_t g = u >> 19, h = s.heading;
    for (int32_t i = 0; i < 4; ++i) {
        if (s.speckTimer[i] >= 0) {
            // Fixed in the panorama at 1660 - age / 4: a speck drifts one column every 4 frames.
            const int32_t x = (2 * h + (h >> 1) + 1660 - (s.speckAge[i] >> 2)) % 2560;
            const int32_t row = (s.speckHeight[i] >> 2) - g + 288;
            if (x >= 0 && x < PictureWidth && row >= 0 && row < PictureHeight)
                setPixel(pixelAt(s.target, x, row), 64, 64, 64);
            s.speckAge[i] += 1;
            const int32_t height = s.speckHeight[i];
            s.speckHeight[i] += (BasePermutation[(height & 255) ^ BasePermutation[s.speckAge[i] & 255]] & 3) -
                                (s.speckTimer[i] >> 10) - (height >> 6);
            if (s.speckHeight[i] < 0) {
                s.speckHeight[i] = 0;
                s.speckAge[i] = 32 * i;
                s.speckTimer[i] = -256;
            }
        }
        s.speckTimer[i] += 1;
    }
}

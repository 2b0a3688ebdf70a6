// The sea and island height field and the terrain's pixel helpers, shared by the march over the
// island (terrain_march.cpp) and the walk at sea (sea_walk.cpp). Positions and depths are march units;
// rows count upward from 0 at the bottom of the picture. All sums that grow with the frame count wrap.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "fixmath/noise.h"
#include "landscape/column_common.h"
#include "landscape/column_renderer.h"
#include "raster/byte_order.h"

namespace columns {

// A sample of height p at depth q reaches row p / q + HorizonRow (truncated): height 0 lies on it.
constexpr int32_t HorizonRow = 241;
// The first sample's depth, and the depth of the target point's line is twice it.
constexpr int32_t StartDepth = 81920;
// (x >> 5)^2 + (y >> 5)^2 below this is the island: a disc of radius 2^12.5 in units of 32 march units.
constexpr int32_t IslandRadiusSquared = 33554432;
// The sea's resting level below the camera, in height units (a height is 1024 times a noise value).
constexpr int32_t SeaRestLevel = 20250624;

// Each stage raises the depth limit, then doubles the step (or, in the last, halves it); its slope
// shift scales the height differences that shade the colours.
struct Stage {
    int32_t limitIncrease;  // march units added to the depth limit
    int32_t slopeShift;     // a slope is (p - previous) >> slopeShift, and >> SeaSlopeShift more at sea
    bool halve;             // halves the step; false: doubles it
};
constexpr Stage Stages[8] = {{0, 0, false},     {20480, 1, false}, {65536, 2, false}, {65536, 3, false},
                             {65536, 4, false}, {65536, 5, false}, {94208, 6, false}, {98304, 5, true}};

// The terms of the height field that stay fixed for a scene frame and camera height.
struct Terrain {
    const PermutationTable& wave;
    const PermutationTable& land;
    uint32_t waveShift;   // 64 F: the wave grid travels along x
    uint32_t ridgeShift;  // 8 F: the ridges drift along x
    int32_t seaLevel;  // 16 sin1024(8 F) - u - SeaRestLevel: the slow rise and fall, relative to the camera
    int32_t u;         // the camera height times 4096
};

// Far from the origin the sum of squares wraps, and the test holds in bands far out at sea.
inline bool onIsland(int32_t x, int32_t y) {
    const uint32_t ax = uint32_t(x >> 5), ay = uint32_t(y >> 5);
    return int32_t(ax * ax + ay * ay) < IslandRadiusSquared;
}

// The key of the lattice cell that holds (nx, ny) under mask 255: cell x in bits 0-7, cell y in bits
// 8-15. For uint32_t and for lanes of it.
template <typename Unsigned>
inline Unsigned cellKey(const Unsigned& nx, const Unsigned& ny) {
    return ((nx >> 8) & 255u) | (ny & 0xFF00u);
}

// The corner gradients of the cell whose key cellKey gives, under mask 255.
inline CellGradients keyedCellGradients(const PermutationTable& table, uint32_t key) {
    return cellGradients(table, key & 255u, key >> 8, 255u, 255u);
}

// The height field reads its noise a lattice cell at a time for many samples in a row: the cell is
// set up again only when a sample leaves it. Tables with mask 255 only.
struct CellNoise {
    NoiseCell cell;
    uint32_t key = ~0u;  // cell x in bits 0-7, cell y in bits 8-15; no cell yet

    // noise2(table, nx, ny, 255, 255): with mask 255 it reads bits 0-15 of its coordinates only.
    // Inlined everywhere: WebAssembly's compilers would otherwise call it for every sample.
    [[gnu::always_inline]] int32_t at(const PermutationTable& table, uint32_t nx, uint32_t ny) {
        const uint32_t k = cellKey(nx, ny);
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

// The height of the sea at (x, y): the wave grid's two sines less the ridges' noise.
[[gnu::always_inline]] inline int32_t seaHeight(const Terrain& t, CellNoise& ridges, int32_t x, int32_t y) {
    const int32_t waves =
        Sines.over256[uint32_t(y >> 5) & 1023u] * Sines.over128[(uint32_t(x >> 6) - t.waveShift) & 1023u];
    const int32_t ridge = ridges.at(t.wave, uint32_t(x >> 8) - t.ridgeShift, uint32_t(y >> 8));
    return waves - 1024 * magnitude(ridge) + t.seaLevel;
}

// The sea's colour, the same in every path: its level term f = min((q >> SeaDepthShift) -
// ((p + u) >> SeaHeightShift) - SeaLevelBase, SeaLevelMost) for height p at depth q and camera height
// u, and its shade e = f + the slope, (rise >> shift + SeaSlopeShift) within +-SeaSlopeMost. A pixel
// word (packColour) takes the low 8 bits of e + SeaBlueOffset, e + SeaGreenOffset and f + SeaRedOffset
// as its blue, green and red bytes.
constexpr int32_t SeaDepthShift = 12, SeaHeightShift = 16, SeaLevelBase = 395, SeaLevelMost = 58;
constexpr int32_t SeaSlopeShift = 9, SeaSlopeMost = 8;
constexpr int32_t SeaBlueOffset = -67, SeaGreenOffset = 84, SeaRedOffset = 68;

// The sea colour's level at depth q for height p: darker far out, lighter high up, at most SeaLevelMost.
inline int32_t seaLevelTerm(const Terrain& t, int32_t q, int32_t p) {
    return min((q >> SeaDepthShift) - ((p + t.u) >> SeaHeightShift) - SeaLevelBase, SeaLevelMost);
}

// The slope's part of the sea's shade, for a rise of p - previous and a stage's slope shift.
inline int32_t seaSlope(int32_t rise, int32_t shift) {
    return clamp(rise >> (shift + SeaSlopeShift), -SeaSlopeMost, SeaSlopeMost);
}

// The island's height at (x, y): its relief and detail noise.
inline int32_t islandHeight(const Terrain& t, TerrainNoise& noise, int32_t x, int32_t y) {
    const int32_t relief = 4 * noise.relief.at(t.land, uint32_t(x >> 11), uint32_t(y >> 11)) +
                           noise.detail.at(t.land, uint32_t(x >> 9), uint32_t(y >> 9)) - 19456;
    return relief * 1024 - t.u;
}

// The sand colour's noise and grain terms.
inline int32_t sandGrain(const Terrain& t, TerrainNoise& noise, int32_t x, int32_t y) {
    return (noise.grain.at(t.wave, uint32_t(x >> 10) + t.ridgeShift, uint32_t(y >> 10)) >> 6) +
           (BasePermutation[((y >> 10) & 255) ^ BasePermutation[(x >> 10) & 255]] >> 5);
}

// The sea's blue and green bytes by e's low 8 bits.
constexpr std::array<uint32_t, 256> makeSeaBlueGreen() {
    std::array<uint32_t, 256> t{};
    for (int32_t e = 0; e < 256; ++e) t[size_t(e)] = packColour(e + SeaBlueOffset, e + SeaGreenOffset, 0);
    return t;
}
inline constexpr std::array<uint32_t, 256> SeaBlueGreen = makeSeaBlueGreen();

// The sea's red byte, in place, from its level term f.
inline uint32_t seaRed(int32_t f) { return uint32_t((f + SeaRedOffset) & 255) << 16; }

// The sea's colour: blue and green by its shade e (the level term plus the slope), red as seaRed gives.
inline uint32_t seaColour(int32_t e, uint32_t red) { return SeaBlueGreen[uint32_t(e) & 255u] | red; }

// A pixel's three bytes from its word.
inline void storePixel(uint8_t* px, uint32_t colour) {
    storeLittle16(px, colour);  // blue, green
    px[2] = uint8_t(colour >> 16);
}

// Terrain pixels are averaged with their left neighbour, which the previous frame painted, as they go
// into the picture (putColumns). All three channels at once: (a & b) + ((a ^ b) >> 1) is the floor of
// the mean of each byte. The left pixel is read from the word starting at it, whose last byte is px's
// own: the pixel further left may have been written just before, and a read overlapping it would be
// held up until that write is done.
inline void blendPixel(uint8_t* px, uint32_t colour) {
    const uint32_t left = loadLittle32(px - 3) & 0x00FFFFFFu;  // column 0: the last pixel of the row below
    storePixel(px, (left & colour) + (((left ^ colour) >> 1) & 0x007F7F7Fu));
}

// Rows top + 1 .. row of a column's painted rows take colour, never above the picture's last row;
// returns the new top, row.
inline int32_t paintRows(uint32_t* rows, int32_t top, int32_t row, uint32_t colour) {
    const int32_t last = min(row, LastRow);
    for (int32_t r = top + 1; r <= last; ++r) rows[r] = colour;
    return row;
}

// Rows top + 1 and top + 2 take colour, for a sample known to reach at most two rows with top + 2
// inside the picture. A row that is not the sample's is painted over later, by a sample or the sky, as
// every row up to LastRow is painted: writing both takes no branch.
inline void paintTwoRows(uint32_t* rows, int32_t top, uint32_t colour) {
    rows[top + 1] = colour;
    rows[top + 2] = colour;
}

// Whether a sample reaches row top + 1, top + 2 and top + 3: it paints up to its row, height / depth +
// HorizonRow (truncated), when that rises above top.
struct Reached {
    bool paints, second, third;
};

// The march's state between samples and stages.
struct March {
    int32_t x, y, q;      // the sample's position and depth
    int32_t top;          // highest row painted so far
    int32_t previous;     // height of the sample before
    bool previousIsland;  // whether the sample before was on the island
    TerrainNoise noise;
};

// Paints the terrain of a column into its rows, FirstRow up, for the ray from the camera through the
// target point (dx, dy), and returns the highest row it painted (FirstRow - 1 for none).
// `previousSampleIsland` carries from the last sample of one column to the first of the next.
int32_t marchTerrain(const LandscapeScene& s, uint32_t* rows, int32_t dx, int32_t dy, const ColumnCamera& cam,
                     bool& previousSampleIsland);

// The samples of a stage that stays at sea, from m on until the depth reaches `limit`, with steps
// (kx, ky) and depth steps n; `shift` is the stage's slope shift (sea_walk.cpp).
void marchSeaStage(const Terrain& t, March& m, uint32_t* rows, int32_t kx, int32_t ky, int32_t n,
                   int32_t limit, int32_t shift);

}  // namespace columns

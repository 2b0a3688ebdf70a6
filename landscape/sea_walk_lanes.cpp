// The sea walk's heights in 128-bit lanes: the same entries as the one-step finder in sea_walk.cpp,
// bit for bit, and each step's row with them.
#include "landscape/terrain_lanes.h"

#if VORTANE_LANES
namespace columns {

using namespace lanes;

// The ridges' noise2 is not read through the march's cell (see lineNoise). The march's own cell is not
// moved, which changes nothing: a cell holds noise2's values for its key whenever it was set up.
void laneSeaHeights(const Terrain& t, int32_t x, int32_t y, int32_t q, int32_t kx, int32_t ky, int32_t n,
                    int32_t count, SeaSteps& steps) {
    int32_t waves[HeightsRoom], ridges[HeightsRoom];
    const ULanes stepX = LaneIndex * uint32_t(kx), stepY = LaneIndex * uint32_t(ky);
    const ULanes stepQ = LaneIndex * uint32_t(n);
    const int32_t filled = filledLanes(count);
    lineNoise(
        t.wave, count,
        [&](int32_t g, ULanes& nx, ULanes& ny) {
            const Lanes sx = Lanes(uint32_t(x) + uint32_t(g) * uint32_t(kx) + stepX);
            const Lanes sy = Lanes(uint32_t(y) + uint32_t(g) * uint32_t(ky) + stepY);
            nx = ULanes(sx >> 8) - t.ridgeShift, ny = ULanes(sy >> 8);
            // The wave grid's indices, looked up below.
            store(steps.row + g, Lanes(ULanes(sy >> 5) & 1023u));
            store(steps.f + g, Lanes((ULanes(sx >> 6) - t.waveShift) & 1023u));
        },
        ridges);
    for (int32_t i = 0; i < filled; ++i) waves[i] = Sines.over256[steps.row[i]] * Sines.over128[steps.f[i]];
    for (int32_t j = 0; j < filled; j += Width) {
        const Lanes ridge = load(ridges + j), sign = ridge >> 31;
        const Lanes p = load(waves + j) - (((ridge ^ sign) - sign) << 10) + t.seaLevel;  // seaHeight
        // seaLevelTerm, with min as a select, and seaRed.
        const Lanes depth = Lanes(uint32_t(q) + uint32_t(j) * uint32_t(n) + stepQ);
        const Lanes level = (depth >> 12) - ((p + t.u) >> 16) - 395;
        const Lanes below = level < 58;
        const Lanes f = (level & below) | (58 & ~below);
        store(steps.height + j, p);
        store(steps.f + j, f);
        store(steps.red + j, ULanes((f + 68) & 255) << 16);
        store(steps.row + j, rowsOf(p, depth));
    }
}

}  // namespace columns
#endif

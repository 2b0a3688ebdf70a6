// The sea walk's heights in 128-bit lanes: the same entries as the one-step finder in sea_walk.cpp,
// bit for bit, and each step's row with them.
#include "landscape/terrain_lanes.h"

#if VORTANE_LANES
namespace columns {

using namespace lanes;

// The ridges' noise2 is not read through the march's cell (see groupNoise). The march's own cell is not
// moved, which changes nothing: a cell holds noise2's values for its key whenever it was set up.
void laneSeaHeights(const Terrain& t, int32_t x, int32_t y, int32_t q, int32_t kx, int32_t ky, int32_t n,
                    int32_t count, SeaSteps& steps) {
    const ULanes stepX = LaneIndex * uint32_t(kx), stepY = LaneIndex * uint32_t(ky);
    const ULanes stepQ = LaneIndex * uint32_t(n);
    CellCorners cell;
    for (int32_t g = 0; g < count; g += Width) {
        const Lanes sx = Lanes(uint32_t(x) + uint32_t(g) * uint32_t(kx) + stepX);
        const Lanes sy = Lanes(uint32_t(y) + uint32_t(g) * uint32_t(ky) + stepY);
        const Lanes ridge = groupNoise(t.wave, cell, ULanes(sx >> 8) - t.ridgeShift, ULanes(sy >> 8));
        const ULanes alongY = ULanes(sy >> 5) & 1023u, alongX = (ULanes(sx >> 6) - t.waveShift) & 1023u;
        const Lanes waves = productOf(Sines.over256, Lanes(alongY), Sines.over128, Lanes(alongX));
        const Lanes sign = ridge >> 31;
        const Lanes p = waves - (((ridge ^ sign) - sign) << 10) + t.seaLevel;  // seaHeight
        // seaLevelTerm, with min as a select, and seaRed.
        const Lanes depth = Lanes(uint32_t(q) + uint32_t(g) * uint32_t(n) + stepQ);
        const Lanes level = (depth >> 12) - ((p + t.u) >> 16) - 395;
        const Lanes below = level < 58;
        const Lanes f = (level & below) | (58 & ~below);
        store(steps.height + g, p);
        store(steps.f + g, f);
        store(steps.red + g, ULanes((f + 68) & 255) << 16);
        store(steps.row + g, rowsOf(p, depth));
    }
}

}  // namespace columns
#endif

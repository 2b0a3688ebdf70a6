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
    // The frame's terms as lanes of their own: read through t, they would be read again every group,
    // as the stores into steps might change them for all the compiler knows.
    const PermutationTable& wave = t.wave;
    const ULanes ridgeShift = ULanes{} + t.ridgeShift, waveShift = ULanes{} + t.waveShift;
    const Lanes seaLevel = Lanes{} + t.seaLevel, cameraU = Lanes{} + t.u;
    // The steps' positions and depths, a group on at a time.
    ULanes sx = uint32_t(x) + LaneIndex * uint32_t(kx), sy = uint32_t(y) + LaneIndex * uint32_t(ky);
    ULanes depth = uint32_t(q) + LaneIndex * uint32_t(n);
    const uint32_t groupX = uint32_t(Width) * uint32_t(kx), groupY = uint32_t(Width) * uint32_t(ky),
                   groupQ = uint32_t(Width) * uint32_t(n);
    // The cell of the first step, so that a group goes the long way only where it crosses a cell.
    CellCorners cell;
    cell.set(wave, int32_t(cellKey(uint32_t(x >> 8) - t.ridgeShift, uint32_t(y >> 8))));
    for (int32_t g = 0; g < count; g += Width, sx += groupX, sy += groupY, depth += groupQ) {
        const Lanes ridge =
            groupNoise(wave, cell, ULanes(Lanes(sx) >> 8) - ridgeShift, ULanes(Lanes(sy) >> 8));
        const ULanes alongY = ULanes(Lanes(sy) >> 5) & 1023u,
                     alongX = (ULanes(Lanes(sx) >> 6) - waveShift) & 1023u;
        const Lanes waves = productOf(Sines.over256, Lanes(alongY), Sines.over128, Lanes(alongX));
        const Lanes sign = ridge >> 31;
        const Lanes p = waves - (((ridge ^ sign) - sign) << 10) + seaLevel;  // seaHeight
        // seaLevelTerm, with min as a select, and seaRed.
        const Lanes level =
            (Lanes(depth) >> SeaDepthShift) - ((p + cameraU) >> SeaHeightShift) - SeaLevelBase;
        const Lanes below = level < SeaLevelMost;
        const Lanes f = (level & below) | (SeaLevelMost & ~below);
        store(steps.height + g, p);
        store(steps.f + g, f);
        store(steps.red + g, ULanes((f + SeaRedOffset) & 255) << 16);
        store(steps.row + g, rowsOf(p, Lanes(depth)));
    }
}

}  // namespace columns
#endif

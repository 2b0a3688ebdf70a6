// The sea walk's batches: the heights of the steps ahead, found apart from the paint decisions that
// read them. The one-step finder is in sea_walk.cpp, its copies in sea_walk_lanes.cpp (128-bit lanes)
// and sea_walk_avx2.cpp.
#pragma once
#include <cstdint>

#include "fixmath/cpu_dispatch.h"
#include "landscape/terrain.h"

namespace columns {

constexpr int32_t HeightsBatch = 64;               // steps found ahead at most
constexpr int32_t HeightsRoom = HeightsBatch + 8;  // with the last group of eight's spare lanes

// What the paint decisions read of the steps ahead, entry i for step i.
struct SeaSteps {
    int32_t height[HeightsRoom];  // seaHeight
    int32_t f[HeightsRoom];       // seaLevelTerm
    uint32_t red[HeightsRoom];    // seaRed(f)
    int32_t row[HeightsRoom];     // height / q + HorizonRow, truncated: the row a step reaches
};

#if VORTANE_LANES
// The entries of count steps (kx, ky, n) from (x, y, q) on, count <= HeightsBatch, rows included, in
// 128-bit lanes; entries past count are left with any value.
void laneSeaHeights(const Terrain& t, int32_t x, int32_t y, int32_t q, int32_t kx, int32_t ky, int32_t n,
                    int32_t count, SeaSteps& steps);
#endif

#if VORTANE_AVX2
// The entries of count steps (kx, ky, n) from (x, y, q) on, count <= HeightsBatch, rows included, in
// AVX2's lanes; entries past count are left with any value.
VORTANE_TARGET_AVX2 void wideSeaHeights(const Terrain& t, int32_t x, int32_t y, int32_t q, int32_t kx,
                                        int32_t ky, int32_t n, int32_t count, SeaSteps& steps);
#endif

}  // namespace columns

// A column of the landscape: the terrain march (terrain_march.cpp, with the sea walk of sea_walk.cpp),
// then the sky above whatever the terrain painted (sky.cpp).
#include "landscape/column_renderer.h"

#include "fixmath/trig.h"
#include "landscape/sky.h"
#include "landscape/terrain.h"

namespace columns {

namespace {
ShiftedSines makeShiftedSines() {
    ShiftedSines t{};
    for (int32_t i = 0; i < 1024; ++i) {
        t.over256[i] = int16_t(sin1024(i) >> 8);
        t.over128[i] = int16_t(sin1024(i) >> 7);
    }
    return t;
}
}  // namespace

const ShiftedSines Sines = makeShiftedSines();

}  // namespace columns

void renderColumn(const LandscapeScene& scene, ColumnCarry& carry, int32_t c, int32_t base, int32_t dx,
                  int32_t dy, const ColumnCamera& camera) {
    const int32_t top = columns::marchTerrain(scene, c, dx, dy, camera, carry.previousSampleIsland);
    paintSky(scene, scene.skyRows, c, c - base, camera.u >> 19, top);
}

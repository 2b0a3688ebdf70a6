// A column of the landscape: the terrain march (terrain_march.cpp, with the sea walk of sea_walk.cpp),
// then the sky above whatever the terrain painted (sky.cpp), and the painted columns into the picture.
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

void renderColumn(const LandscapeScene& scene, const SkyRows& sky, ColumnCarry& carry, PaintedColumn& out,
                  int32_t c, int32_t base, int32_t dx, int32_t dy, const ColumnCamera& camera) {
    out.top = columns::marchTerrain(scene, out.row, dx, dy, camera, carry.previousSampleIsland);
    paintSky(scene, sky, out.row, c, c - base, camera.u >> 19, out.top);
}

namespace {

// putColumns for count columns, count known to the compiler where it can be.
template <int32_t Fixed>
[[gnu::always_inline]] inline void putRows(uint8_t* frame, int32_t first, const PaintedColumn* painted,
                                           int32_t count) {
    using namespace columns;
    if constexpr (Fixed > 0) count = Fixed;
    // Below the lowest top every column's row is terrain, above the highest every one is sky.
    int32_t lowest = LastRow, highest = FirstRow - 1;
    for (int32_t k = 0; k < count; ++k) {
        lowest = min(lowest, painted[k].top);
        highest = max(highest, painted[k].top);
    }
    highest = min(highest, LastRow);
    uint8_t* px = pixelAt(frame, first, FirstRow);
    int32_t r = FirstRow;
    for (; r <= lowest; ++r, px += PictureRowBytes)
        for (int32_t k = 0; k < count; ++k) blendPixel(px + 6 * k, painted[k].row[r]);
    for (; r <= highest; ++r, px += PictureRowBytes)
        for (int32_t k = 0; k < count; ++k) {
            if (r <= painted[k].top)
                blendPixel(px + 6 * k, painted[k].row[r]);
            else
                storePixel(px + 6 * k, painted[k].row[r]);
        }
    for (; r <= LastRow; ++r, px += PictureRowBytes)
        for (int32_t k = 0; k < count; ++k) storePixel(px + 6 * k, painted[k].row[r]);
}

// Each count up to a group with loops of its own: with a count the compiler does not know, the rows
// go pixel by pixel, and a band's last group is often short.
template <int32_t Known>
void putCounted(uint8_t* frame, int32_t first, const PaintedColumn* painted, int32_t count) {
    if constexpr (Known == 0)
        putRows<0>(frame, first, painted, count);
    else if (count == Known)
        putRows<Known>(frame, first, painted, count);
    else
        putCounted<Known - 1>(frame, first, painted, count);
}

}  // namespace

void putColumns(uint8_t* frame, int32_t first, const PaintedColumn* painted, int32_t count) {
    putCounted<PaintedGroup>(frame, first, painted, count);
}

// The sky of a column, above its terrain: a far sea glitter, the horizon, two mountain ranges with a
// waterfall, a low sky, a gradient and clouds, painted in that order from the panorama coordinate,
// noise and the row. Rows count upward from 0 at the bottom; g is the camera height in rows (u >> 19).
#pragma once
#include <cstdint>

#include "landscape/column_common.h"

struct LandscapeScene;

// The sky's terms that depend on the row alone, for one frame count F and camera height g: the same
// for every column of a scene frame.
struct SkyRows {
    uint8_t gradientGreen[columns::LastRow + 1], gradientRed[columns::LastRow + 1];
    int16_t cloudAlong[columns::LastRow + 1];  // the ripple's second sine, sin1024(8z - 32F) >> 8
    int16_t
        cloudBase[columns::LastRow + 1];  // the clouds' level: from the fade curve, or 170 for the top clouds
    // The y fade weights of the mountains' noise (y = 4 q) and the clouds' (y = 2 (q + 1)), q = g + row.
    int32_t mountainFade[columns::LastRow + 1], cloudFade[columns::LastRow + 1];
};

// Makes the rows' terms for frame count f and camera height g, once a scene frame before its columns.
void makeSkyRows(SkyRows& rows, int32_t f, int32_t g);

// Paints screen column `column`'s rows `painted` from row top + 1 to the picture's last painted row;
// k is the column's index within its view pass.
void paintSky(const LandscapeScene& s, const SkyRows& rows, uint32_t* painted, int32_t column, int32_t k,
              int32_t g, int32_t top);

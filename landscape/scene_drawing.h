// What drawing a scene frame keeps besides the scene: the bands' state and the frame's ball with each
// band's memo of it. Zero at a show's start; nothing here changes what a frame shows.
#pragma once
#include <cstdint>

#include "landscape/column_bands.h"
#include "landscape/sphere.h"
#include "shell/bands.h"

// The ball of the frame being drawn. On one thread it is drawn whole after the view passes and the
// specks. With more, each band draws it over its groups of columns as soon as they are in the picture,
// so no band waits for a pass of its own: its pixels depend on nothing the columns paint. What no
// group covers, and the specks, which lie under it, follow the passes.
struct FrameSphere {
    SphereBall ball;
    bool on;              // whether any of it is drawn
    bool inBands;         // drawn over the groups of columns
    uint32_t generation;  // one more for every ball set up, so a band's memo knows when to clear
};

struct alignas(64) BandMemo {
    SphereMemo memo;
    uint32_t generation;  // of the ball it was cleared for; 0 for none
};

struct SceneDrawing {
    ColumnBands bands;
    FrameSphere sphere;
    BandMemo memos[MaximumBands];
};

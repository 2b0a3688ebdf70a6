// A view pass's columns drawn in bands side by side (shell/bands.h): the same pixels, and the same
// carry out of the pass, as one thread drawing them in order.
#pragma once
#include <cstdint>

#include "landscape/column_renderer.h"

// The drawn columns of a view pass: first, first + 2, ..., count of them. Column first's ray goes
// through the target point (dx, dy), each next one's through a point (stepX, stepY) further on; base
// is the pass's first screen column.
struct ViewColumns {
    int32_t first, count, base;
    int32_t dx, dy, stepX, stepY;
    ColumnCamera camera;
    // Drawn over the picture's columns left..right, all rows, by the band's thread as soon as its
    // columns there are in: no column of the pass reads or paints them after that. Null for none.
    void (*overlay)(void* context, int32_t band, int32_t left, int32_t right);
    void* overlayContext;
};

// renderColumn and putColumns for the pass's columns in order, in bands on bandRunner. carry comes in
// as the column before the pass left it, and goes out as the pass's last column leaves it.
void drawViewColumns(const LandscapeScene& scene, ColumnCarry& carry, const ViewColumns& view);

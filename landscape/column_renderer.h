// The landscape's column renderer: one ray per screen column marched over the sea and island height
// field, then the sky layers above it. Positions in march units; rows counted upward from 0 at the
// bottom; a column paints rows 1-478.
#pragma once
#include <cstdint>

#include "landscape/landscape_scene.h"
#include "shell/screen.h"

// The camera point in march units and u, the camera height times 4096.
struct ColumnCamera {
    int32_t x, y, u;
};

// What carries from one column to the next within a scene frame, across its view passes: whether the
// last sample of the column before was on the island. Starts a scene frame false.
struct ColumnCarry {
    bool previousSampleIsland;
};

// A column's rows as the terrain and then the sky paint them, before they go into the picture: row r
// as blue | green << 8 | red << 16. Rows FirstRow..top are the terrain's, which are averaged with
// their left neighbour on the way in; the sky's above them go in as they are.
struct PaintedColumn {
    uint32_t row[PictureHeight];
    int32_t top;
};

// Paints rows 1..478 of screen column c of a view pass starting at column `base` into `out`, for the
// ray from the camera through the target point (dx, dy). sky holds the sky's row terms made for this
// frame (makeSkyRows).
void renderColumn(const LandscapeScene& scene, const SkyRows& sky, ColumnCarry& carry, PaintedColumn& out,
                  int32_t c, int32_t base, int32_t dx, int32_t dy, const ColumnCamera& camera);

// Puts count painted columns into the frame at screen columns first, first + 2, ...: rows 1..478,
// row after row, so that the frame is written in the order of its bytes. A column's left neighbour,
// which its terrain rows are averaged with, must not be one of them.
void putColumns(uint8_t* frame, int32_t first, const PaintedColumn* columns, int32_t count);
// The columns a band paints before it puts them into the picture together: the frame's rows are then
// written a few pixels at a time rather than one.
constexpr int32_t PaintedGroup = 8;

// Whether the last sample of a column's terrain march is on the island: what the column hands on in
// ColumnCarry. The march is painted into `scratch`, whose rows do not matter.
bool lastSampleOnIsland(const LandscapeScene& scene, PaintedColumn& scratch, int32_t dx, int32_t dy,
                        const ColumnCamera& camera);

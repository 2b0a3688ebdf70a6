// The landscape's column renderer: one ray per screen column marched over the sea and island height
// field, then the sky layers above it. Positions in march units; rows counted upward from 0 at the
// bottom; a column paints rows 1-478.
#pragma once
#include <cstdint>

#include "landscape/landscape_scene.h"

// The camera point in march units and u, the camera height times 4096.
struct ColumnCamera {
    int32_t x, y, u;
};

// What carries from one column to the next within a scene frame, across its view passes: whether the
// last sample of the column before was on the island. Starts a scene frame false.
struct ColumnCarry {
    bool previousSampleIsland;
};

// Paints rows 1..478 of screen column c of a view pass starting at column `base`, for the ray from the
// camera through the target point (dx, dy). The scene's skyRows must be made for this frame.
void renderColumn(const LandscapeScene& scene, ColumnCarry& carry, int32_t c, int32_t base, int32_t dx,
                  int32_t dy, const ColumnCamera& camera);

// Whether the last sample of column c's terrain march is on the island: what the column hands on in
// ColumnCarry. The march is painted into `scratch`, a picture of the frame's size whose colours do not
// matter.
bool lastSampleOnIsland(const LandscapeScene& scene, uint8_t* scratch, int32_t c, int32_t dx, int32_t dy,
                        const ColumnCamera& camera);

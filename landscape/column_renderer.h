// The landscape's column renderer: one ray per screen column marched over the sea and island
// height field, then the sky layers above it; and the four specks in the sky.
// Positions in march units; rows counted upward from 0 at the bottom; a column paints rows 1-478.
#pragma once
#include <cstdint>

#include "landscape/landscape_scene.h"

// The camera point in march units and u, the camera height times 4096.
struct ColumnCamera {
    int32_t x, y, u;
};

// Starts a scene frame: the first sample of the frame has no island sample before it.
void beginColumns();
// Paints rows 1..478 of screen column c of a view pass starting at column `base`, for the ray
// from the camera through the target point (dx, dy).
void renderColumn(const LandscapeScene& scene, int32_t c, int32_t base, int32_t dx, int32_t dy,
                  const ColumnCamera& camera);
// Draws the four specks at their current state and advances them; once per view pass.
void updateSpecks(LandscapeScene& scene, int32_t u);

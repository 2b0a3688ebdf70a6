// The four specks that drift in the landscape's sky.
#pragma once
#include <cstdint>

#include "landscape/landscape_scene.h"

// Where specks were drawn, for what must lie over them: up to four a view pass.
struct SpeckPixels {
    int32_t count;
    int32_t column[8], row[8];
};

// Draws the four specks at their current state and advances them; once per view pass. u is the
// camera height times 4096. Adds the pixels it drew to `drawn`.
void updateSpecks(LandscapeScene& scene, int32_t u, SpeckPixels& drawn);

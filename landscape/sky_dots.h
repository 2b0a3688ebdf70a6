// The four specks that drift in the landscape's sky.
#pragma once
#include <cstdint>

#include "landscape/landscape_scene.h"

// Draws the four specks at their current state and advances them; once per view pass. u is the
// camera height times 4096.
void updateSpecks(LandscapeScene& scene, int32_t u);

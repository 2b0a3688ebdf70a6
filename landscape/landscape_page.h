// Page 5, the landscape: what the page keeps between frames and the hooks the presentation calls.
#pragma once
#include <cstdint>

#include "fixmath/permutation.h"
#include "landscape/creature.h"
#include "landscape/landscape_scene.h"

struct LandscapePage {
    uint32_t pageFrames;  // frames shown since the page was entered
    LandscapeScene scene;
    NoiseCreature creature;
    PermutationTable warmupTable;  // noise of the warm-up picture
};

// Page-entry hook: a fresh scene, creature and warm-up table.
void enterLandscape(LandscapePage& page);
// Per-frame hook: 63 warm-up frames of stirred noise, then scene frames.
void landscapeFrame(LandscapePage& page);

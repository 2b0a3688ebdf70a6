// Page 5, the landscape: what the page keeps between frames and the hooks the presentation calls.
#pragma once
#include <cstdint>

#include "fixmath/permutation.h"
#include "fixmath/random.h"
#include "landscape/creature.h"
#include "landscape/landscape_scene.h"
#include "landscape/scene_drawing.h"
#include "shell/screen.h"

struct LandscapePage {
    uint32_t pageFrames;  // frames shown since the page was entered
    LandscapeScene scene;
    NoiseCreature creature;
    PermutationTable warmupTable;  // noise of the warm-up picture
    SceneDrawing drawing;          // kept from frame to frame and visit to visit
};

// Page-entry hook: a fresh scene, creature and warm-up table.
void enterLandscape(LandscapePage& page, Screen& screen);
// Per-frame hook: 63 warm-up frames of stirred noise, then scene frames, drawn into the screen.
void landscapeFrame(LandscapePage& page, Screen& screen, RandomState& random);

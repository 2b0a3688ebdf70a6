// Page 5, the landscape: its page state and the hooks the presentation calls.
#pragma once
#include <cstdint>

struct LandscapePage {
    uint32_t pageFrames;  // frames shown since the page was entered
};

// Page-entry hook: resets the page and keeps held keys in InputWord while it is shown.
void enterLandscape(LandscapePage& page);
// Per-frame hook.
void landscapeFrame(LandscapePage& page);

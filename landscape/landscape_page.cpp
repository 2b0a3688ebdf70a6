// The landscape page's frame sequencing. The scene itself arrives with the noise engine.
#include "landscape/landscape_page.h"

#include "shell/screen.h"

void enterLandscape(LandscapePage& page) {
    page.pageFrames = 0;
    // Held arrows and Space steer the camera, so they must survive presentFrame's reset.
    screen.keepHeldKeys = 1;
}

void landscapeFrame(LandscapePage& page) { page.pageFrames += 1; }

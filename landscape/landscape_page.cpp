// The landscape page's frame sequencing: the boiling-noise warm-up, then the scene, the face and
// the controls line.
#include "landscape/landscape_page.h"

#include "fixmath/noise.h"
#include "raster/text.h"
#include "shell/screen.h"

namespace {
constexpr uint32_t WarmupFrames = 63;
}

void enterLandscape(LandscapePage& page) {
    initLandscapeScene(page.scene);
    initCreature(page.creature);
    initPermutation(page.warmupTable);
    page.pageFrames = 0;
}

void landscapeFrame(LandscapePage& page) {
    page.pageFrames += 1;
    if (page.pageFrames <= WarmupFrames) {
        stirPermutation(page.warmupTable);
        drawNoisePicture(screen.FrameBuffer, page.warmupTable, PictureWidth, PictureHeight);
        return;
    }
    stepLandscapeScene(page.scene);
    animateCreature(page.creature);
    screen.TextCursor = 0;
    drawText(screen, "Controls: Up-Left-Down-Right-Space-Esc ", 1);
}

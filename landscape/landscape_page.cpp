// The landscape page's frame sequencing: the boiling-noise warm-up, then the scene, the face and
// the controls line.
#include "landscape/landscape_page.h"

#include "fixmath/noise.h"
#include "raster/text.h"
#include "shell/screen.h"

namespace {
constexpr uint32_t WarmupFrames = 63;
}

void enterLandscape(LandscapePage& page, Screen& screen) {
    initLandscapeScene(page.scene, screen);
    initCreature(page.creature);
    initPermutation(page.warmupTable);
    page.pageFrames = 0;
}

void landscapeFrame(LandscapePage& page, Screen& screen, RandomState& random) {
    page.pageFrames += 1;
    if (page.pageFrames <= WarmupFrames) {
        stirPermutation(page.warmupTable, random);
        drawNoisePicture(screen.FrameBuffer, page.warmupTable, PictureWidth, PictureHeight);
        return;
    }
    stepLandscapeScene(page.scene, page.drawing, screen.InputWord, random);
    animateCreature(page.creature, screen.FrameBuffer);
    screen.TextCursor = 0;
    drawText(screen, "Controls: Up-Left-Down-Right-Space-Esc ", 1);
}

// The face's rest shape, its noise-driven expressions and its drawing.
#include "landscape/creature.h"

#include "fixmath/fixed_point.h"
#include "fixmath/noise.h"
#include "raster/lines.h"
#include "shell/screen.h"

namespace {

// Draws one curve of the face, bobbed by `lift` rows.
void drawGroup(uint8_t* frameBuffer, const NoiseCreature& c, CreatureGroupIndex index, int32_t lift) {
    const CreatureGroup& g = CreatureGroups[index];
    drawClosedSpline(frameBuffer, c.shape + 2 * g.firstPoint, 2 * g.pointCount, c.originX + g.offsetX,
                     c.originY + g.offsetY + lift);
}

// An eye's points: the height about y = 16 scaled by the opening.
void shapeEye(NoiseCreature& c, CreatureGroupIndex index, int32_t open) {
    const CreatureGroup& g = CreatureGroups[index];
    for (int32_t k = g.firstPoint; k < g.firstPoint + g.pointCount; ++k)
        c.shape[2 * k + 1] = (((c.baseShape[2 * k + 1] - 16) * open) >> 8) + 16;
}

// A brow's points: bent by a parabola about x = middle.
void shapeBrow(NoiseCreature& c, CreatureGroupIndex index, int32_t bend, int32_t middle) {
    const CreatureGroup& g = CreatureGroups[index];
    for (int32_t k = g.firstPoint; k < g.firstPoint + g.pointCount; ++k) {
        const int32_t dx = c.shape[2 * k] - middle;
        c.shape[2 * k + 1] = c.baseShape[2 * k + 1] + ((bend * dx * dx) >> 15) - (bend >> 3);
    }
}

}  // namespace

void initCreature(NoiseCreature& c) {
    for (int32_t i = 0; i < 112; ++i) {
        c.baseShape[i] = CreatureBaseShape[i];
        c.shape[i] = CreatureBaseShape[i];
    }
    initPermutation(c.gestureTable);
    c.clock = 0;
    c.originX = 0;
    c.originY = 0;
    c.mouthOpen = 0;
    c.mouthScale = 128;
    c.mouthBulge = 128;
    c.rightEyeOpen = 128;
    c.leftEyeOpen = 128;
    c.rightBrowBend = 128;
    c.leftBrowBend = 128;
}

// The opening comes from the noise (|a| <= 1792) and the other parameters never change, so every
// product below stays far inside 32 bits.
void animateCreature(NoiseCreature& c, uint8_t* frameBuffer) {
    const int32_t a = noise1(c.gestureTable, int32_t(uint32_t(c.clock) * 16u), 255);
    c.clock = int32_t(uint32_t(c.clock) + 1u);
    c.mouthOpen = (a >> 4) + 64;
    // The common wobble, -14..14, read at the advanced clock.
    const int32_t b = noise1(c.gestureTable, int32_t(uint32_t(c.clock) * 8u), 255) >> 7;
    const int32_t lift = b >> 2;

    // Mouth: open about y = 50, rounded by the bulge along a circle, then scaled about (50, 50).
    const CreatureGroup& mouth = CreatureGroups[CreatureMouth];
    for (int32_t k = mouth.firstPoint; k < mouth.firstPoint + mouth.pointCount; ++k) {
        const int32_t x0 = c.baseShape[2 * k], y0 = c.baseShape[2 * k + 1];
        int32_t y = (((y0 - 50) * (c.mouthOpen + b)) >> 8) + 50;
        const int32_t dx = x0 - 50;
        y -= ((isqrt(uint32_t(absInt(2500 - dx * dx))) - 25) * (c.mouthBulge + b - 128)) >> 7;
        c.shape[2 * k] = (((c.mouthScale + b) * dx) >> 8) + 50;
        c.shape[2 * k + 1] = (((c.mouthScale + b) * (y - 50)) >> 8) + 50;
    }
    drawGroup(frameBuffer, c, CreatureMouth, lift);

    shapeEye(c, CreatureLeftEye, c.leftEyeOpen - b);
    drawGroup(frameBuffer, c, CreatureLeftEye, lift);
    shapeEye(c, CreatureRightEye, c.rightEyeOpen - b);
    drawGroup(frameBuffer, c, CreatureRightEye, lift);

    shapeBrow(c, CreatureLeftBrow, c.leftBrowBend + b, 60);
    drawGroup(frameBuffer, c, CreatureLeftBrow, lift);
    shapeBrow(c, CreatureRightBrow, c.rightBrowBend + b, 20);
    drawGroup(frameBuffer, c, CreatureRightBrow, lift);

    // Head: the chin (points 45-50) drops with the open mouth, its two neighbours half as far.
    const int32_t jaw = (c.mouthOpen * c.mouthScale) >> 11;
    for (int32_t k = 45; k <= 50; ++k) c.shape[2 * k + 1] = c.baseShape[2 * k + 1] - jaw;
    c.shape[2 * 44 + 1] = c.baseShape[2 * 44 + 1] - (jaw >> 1);
    c.shape[2 * 51 + 1] = c.baseShape[2 * 51 + 1] - (jaw >> 1);
    drawGroup(frameBuffer, c, CreatureHead, lift);
}

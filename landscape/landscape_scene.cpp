// The landscape's controls, motion physics and camera geometry, and the order of a scene frame.
#include "landscape/landscape_scene.h"

#include "fixmath/noise.h"
#include "fixmath/trig.h"
#include "landscape/column_bands.h"
#include "landscape/scene_drawing.h"
#include "landscape/sky_dots.h"
#include "landscape/sphere.h"
#include "shell/bands.h"
#include "shell/keys.h"
#include "shell/screen.h"

namespace {

constexpr int32_t SphereRadius = 106496;
constexpr int32_t SphereDepth = 1048576;

void readControls(LandscapeScene& s, uint32_t w) {
    // Of two held arrows the one pressed last acts; with neither, the value stays.
    const int32_t turn = pairWinner(w, KeyLeftHeld, KeyRightHeld, KeyLeftWins);
    if (turn == 1) s.turnRate = 16;
    if (turn == 2) s.turnRate = 1008;
    const int32_t move = pairWinner(w, KeyUpHeld, KeyDownHeld, KeyUpWins);
    if (move == 1) s.speed = 24;
    if (move == 2) s.speed = -24;
    if (w & KeySpaceHeld) {
        if (s.height == 0) s.climbRate = 384;
        s.climbAccel = -32;
    }
    if (w & KeyZPressed) s.twoView = uint8_t(1 - s.twoView);
}

void move(LandscapeScene& s, int32_t o, int32_t t) {
    // A released turn key lets the view turn on by 14, 13, ..., 1 units.
    if (s.turnRate != 0)
        s.turnRate = (s.turnRate & 512) ? (s.turnRate + 1) & 1023 : (s.turnRate + 1023) & 1023;
    s.heading = (s.heading + s.turnRate) & 1023;
    if (s.speed != 0) {
        s.speed += s.speed < 0 ? 1 : -1;
        s.posX += (s.speed * t) * 8;
        s.posY += (s.speed * o) * 8;
    }
    s.climbRate += s.climbAccel;
    if (s.climbRate <= -384) s.climbRate = s.climbAccel = 0;
    s.height += s.climbRate;
    if (s.height < 0) s.height = s.climbRate = 0;
    // The clamp keeps every later position sum inside 32 bits.
    if (s.posX < -PositionLimit) s.posX = -PositionLimit;
    if (s.posX > PositionLimit) s.posX = PositionLimit;
    if (s.posY < -PositionLimit) s.posY = -PositionLimit;
    if (s.posY > PositionLimit) s.posY = PositionLimit;
}

SphereMemo& memoOf(SceneDrawing& d, int32_t band) {
    BandMemo& m = d.memos[band];
    if (m.generation != d.sphere.generation) {
        clearSphereMemo(m.memo);
        m.generation = d.sphere.generation;
    }
    return m.memo;
}

// What the bands' overlay needs: the picture and the frame's ball with its memos.
struct SphereOverlay {
    uint8_t* target;
    SceneDrawing& drawing;
};

void drawSphereColumns(void* context, int32_t band, int32_t left, int32_t right) {
    SphereOverlay& o = *static_cast<SphereOverlay*>(context);
    drawSpherePart(o.target, o.drawing.sphere.ball, left, right, 0, PictureHeight - 1,
                   memoOf(o.drawing, band));
}

// One view pass: a ray per drawn column through the target line ahead of the camera.
void viewPass(LandscapeScene& s, SceneDrawing& d, ColumnCarry& carry, int32_t pass, int32_t o, int32_t t,
              int32_t u, SpeckPixels& specks) {
    const int32_t v = s.twoView;
    int32_t dx = ((t - (o >> v)) * 640 + s.posX) >> 8;
    int32_t dy = ((o + (t >> v)) * 640 + s.posY) >> 8;
    if (v) {
        // The stereo pair: the left half seen from a little to the left, the right from the right.
        const int32_t side = pass == 0 ? 1 : -1;
        dx -= side * (o >> 4);
        dy += side * (t >> 4);
    }
    const int32_t p = s.frameCount & 1;  // every other column, the others next frame
    if (p) {
        dx += o >> 7;
        dy -= t >> 7;
    }
    SphereOverlay overlay{s.target, d};
    const int32_t base = pass == 0 ? 0 : 320;
    const int32_t end = (v && pass == 0) ? 320 : 640;
    const ViewColumns columns{base + p,
                              (end - base) / 2,
                              base,
                              dx,
                              dy,
                              o >> 6,
                              -(t >> 6),
                              ColumnCamera{s.posX >> 8, s.posY >> 8, u},
                              d.sphere.inBands ? drawSphereColumns : nullptr,
                              &overlay};
    drawViewColumns(d.bands, s, carry, columns);
    updateSpecks(s, u, specks);
}

void placeSphere(LandscapeScene& s, FrameSphere& sphere, int32_t o, int32_t t, int32_t u) {
    const int32_t phase = int32_t(4u * uint32_t(s.frameCount));
    s.sphereCentre[0] = 4 * sin1024(phase);
    s.sphereCentre[1] = 4 * cos1024(phase) - (u >> 7);
    s.sphereCentre[2] = SphereDepth;
    s.sphereLight[0] = 8 * o;
    s.sphereLight[1] = 1572864;
    s.sphereLight[2] = 8 * t;
    sphere.on = setUpSphere(sphere.ball, s.sphereCentre, SphereRadius, s.sphereLight, sphereTexture,
                            &s.waveTable, s.frameCount);
    sphere.inBands = sphere.on && bandRunner.threads > 1;
    if (++sphere.generation == 0) sphere.generation = 1;
}

// The ball where the passes left it out: over the specks, and the last column when no group of
// columns ends there (its pixel is the first column's left neighbour, a row up).
void finishSphere(const LandscapeScene& s, SceneDrawing& d, const SpeckPixels& specks) {
    const FrameSphere& sphere = d.sphere;
    if (!sphere.on) return;
    SphereMemo& memo = memoOf(d, 0);
    if (!sphere.inBands)
        return drawSpherePart(s.target, sphere.ball, 0, PictureWidth - 1, 0, PictureHeight - 1, memo);
    drawSpherePart(s.target, sphere.ball, PictureWidth - 1, PictureWidth - 1, 0, PictureHeight - 1, memo);
    for (int32_t i = 0; i < specks.count; ++i)
        drawSpherePart(s.target, sphere.ball, specks.column[i], specks.column[i], specks.row[i],
                       specks.row[i], memo);
}

}  // namespace

void initLandscapeScene(LandscapeScene& s, Screen& screen) {
    s.turnRate = s.heading = s.speed = s.climbRate = s.climbAccel = 0;
    s.posX = int32_t(0xF8000000u);  // 8 fine-noise cells before the island, looking at it
    s.posY = s.height = s.frameCount = 0;
    s.target = screen.FrameBuffer;
    initPermutation(s.waveTable);
    initPermutation(s.landTable);
    s.twoView = 0;
    const int32_t ages[4] = {0, 16, 32, 64};
    for (int32_t i = 0; i < 4; ++i) {
        s.speckAge[i] = ages[i];
        s.speckHeight[i] = s.speckTimer[i] = 0;
    }
    for (int32_t i = 0; i < 3; ++i) s.sphereCentre[i] = s.sphereLight[i] = 0;
    // Held arrows and Space steer the camera, so they must survive presentFrame's reset.
    screen.keepHeldKeys = 1;
}

void stepLandscapeScene(LandscapeScene& s, SceneDrawing& d, uint32_t input, RandomState& random) {
    // The terrain rays and the light use the heading and height from before this frame's motion.
    const int32_t o = sin1024(s.heading), t = cos1024(s.heading);
    const int32_t u = s.height > 0 ? s.height * 4096 : 0;
    stirPermutation(s.waveTable, random);
    s.frameCount = int32_t(uint32_t(s.frameCount) + 1u);
    readControls(s, input);
    move(s, o, t);
    makeSkyRows(s.skyRows, s.frameCount, u >> 19);
    placeSphere(s, d.sphere, o, t, u);
    ColumnCarry carry{false};
    SpeckPixels specks{0, {}, {}};
    viewPass(s, d, carry, 0, o, t, u, specks);
    if (s.twoView) viewPass(s, d, carry, 1, o, t, u, specks);
    finishSphere(s, d, specks);
}

// The landscape's scene: camera, motion, controls, specks and sphere placement, and one scene frame.
// Positions are in 1/256 march unit, angles 1024 per turn, heights in their own unit (the renderer
// multiplies the camera height by 4096).
#pragma once
#include <cstdint>

#include "fixmath/permutation.h"
#include "fixmath/random.h"
#include "landscape/sky.h"
#include "shell/screen.h"

struct SceneDrawing;  // landscape/scene_drawing.h

struct LandscapeScene {
    int32_t turnRate;            // heading change per frame, modulo 1024 (16 one way, 1008 the other)
    int32_t heading;             // view direction, 0..1023
    int32_t speed;               // forward speed, -24..24
    int32_t climbRate;           // vertical velocity of the camera
    int32_t climbAccel;          // -32 during a jump, else 0
    int32_t posX;                // camera x, 1/256 march unit
    int32_t posY;                // camera y, 1/256 march unit
    int32_t height;              // camera height above its resting level, >= 0
    int32_t frameCount;          // scene frames rendered; drives all animation
    uint8_t* target;             // the FrameBuffer
    PermutationTable waveTable;  // sea, sand texture, clouds; stirred every frame
    PermutationTable landTable;  // island relief and mountains; never stirred
    uint8_t twoView;             // 0: one full-width view, 1: the side-by-side stereo pair
    int32_t speckAge[4];
    int32_t speckHeight[4];
    int32_t speckTimer[4];
    int32_t sphereCentre[3];
    int32_t sphereLight[3];
    SkyRows skyRows;  // the sky's row terms of the frame being drawn
};

// Puts the camera at its start, aims it at the screen's picture and keeps held keys in the screen's
// InputWord while the landscape is shown.
void initLandscapeScene(LandscapeScene& scene, Screen& screen);
// One scene frame: controls (the frame's InputWord), motion, the view passes and the sphere.
void stepLandscapeScene(LandscapeScene& scene, SceneDrawing& drawing, uint32_t input, RandomState& random);

constexpr int32_t PositionLimit = 0x70000000;

// The face in the lower left of the landscape page: six closed white curves moved by 1-D noise of
// its own clock. Shape coordinates are window pixels (y upward) before each curve's offset; the
// opening, size and bend parameters use 256 = 1.0 (bulge and bends are neutral at 128).
#pragma once
#include <cstdint>

#include "fixmath/permutation.h"

struct NoiseCreature {
    int32_t baseShape[112];         // 56 control points as (x, y); point k at values 2k, 2k + 1
    int32_t shape[112];             // what is drawn; the animated coordinates are rebuilt every frame
    PermutationTable gestureTable;  // the animation's noise; never stirred
    int32_t clock;                  // frames animated
    int32_t originX;
    int32_t originY;
    int32_t mouthOpen;  // recomputed every frame, -48..176
    int32_t mouthScale;
    int32_t mouthBulge;
    int32_t rightEyeOpen;
    int32_t leftEyeOpen;
    int32_t rightBrowBend;
    int32_t leftBrowBend;
};

// One curve of the face: its run of points in the shape and where the face draws it.
struct CreatureGroup {
    int32_t firstPoint;
    int32_t pointCount;
    int32_t offsetX;
    int32_t offsetY;
};

enum CreatureGroupIndex : int32_t {
    CreatureMouth,
    CreatureLeftEye,
    CreatureRightEye,
    CreatureLeftBrow,
    CreatureRightBrow,
    CreatureHead
};

inline constexpr CreatureGroup CreatureGroups[6] = {
    {0, 8, 63, 30},     // mouth
    {8, 8, 33, 140},    // left eye
    {16, 8, 130, 140},  // right eye
    {24, 8, 23, 200},   // left brow
    {32, 8, 123, 200},  // right brow
    {40, 16, 10, 30},   // head
};

// The face at rest. The right eye and brow mirror the left ones; the head is symmetric about x = 103.
inline constexpr int32_t CreatureBaseShape[112] = {
    0,   50,  15,  15,  50,  0,   85,  15,  100, 50,  85,  85,  50,  100, 15,  85,   // mouth
    0,   9,   13,  23,  26,  28,  45,  31,  61,  25,  63,  6,   51,  0,   26,  0,    // left eye
    63,  9,   50,  23,  37,  28,  18,  31,  2,   25,  0,   6,   12,  0,   37,  0,    // right eye
    0,   0,   10,  15,  46,  17,  72,  14,  80,  5,   69,  8,   48,  11,  12,  10,   // left brow
    80,  0,   70,  15,  34,  17,  8,   14,  0,   5,   11,  8,   32,  11,  68,  10,   // right brow
    77,  255, 30,  230, 2,   179, 0,   115, 13,  71,  31,  37,  55,  12,  80,  0,    // head
    126, 0,   151, 12,  175, 37,  193, 71,  206, 115, 204, 179, 176, 230, 129, 255,  //
};

// The face at rest, clock 0, placed at the window's corner.
void initCreature(NoiseCreature& creature);
// Advances the clock, moves mouth, jaw, eyes and brows and bobs the face, then draws its six curves
// into the frame buffer.
void animateCreature(NoiseCreature& creature, uint8_t* frameBuffer);

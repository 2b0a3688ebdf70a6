// Whole-picture operations on 640 x 480 pictures in the FrameBuffer layout (blue, green, red;
// bottom row first; 921,600 bytes). Pixel (x, y), y counted upward, starts at byte (y * 640 + x) * 3.
#pragma once
#include <cstdint>

#include "fixmath/random.h"

// Reads the picture file "<digit>.bmp" from the working directory into dst, w * h pixels bottom row
// first: a w x h, 24-bit, uncompressed BMP (bottom-up or top-down), its pixels where its header
// says. A missing file leaves dst black and gives null; a file that is no such picture leaves dst
// black too and gives what is wrong with it ("is not a 24-bit picture"), for a notice naming it.
const char* loadPicture(uint8_t* dst, int32_t w, int32_t h, char digit);
// Copies one whole picture (921,600 bytes).
void copyPicture(uint8_t* dst, const uint8_t* src);
// Moves every byte of dst 1/64 of the way toward src, rounding down: dst = (63 dst + src) >> 6.
void blendToward(uint8_t* dst, const uint8_t* src);
// Copies w x h source pixels (rows of w * 3 bytes) to the rectangle at pixel (x, y) of a picture,
// mixing red and blue by c / 128 (128 swaps them), scaling the distance from grey 128 by d / 128 and
// the result by e / 128; results are kept modulo 256. Pixels outside the picture are skipped.
void tintedCopy(uint8_t* dst, const uint8_t* src, int32_t w, int32_t h, int32_t x, int32_t y, int32_t c,
                int32_t d, int32_t e);
// The wave of the wave-in: each pixel (j, i) takes the source pixel displaced along the diagonal by
// s = (sin1024(4 phase + 2 i + 2 j) * amplitude) >> 21, clamped to the picture; amplitude 0..256
// (256: at most 8 pixels), phase 0..255.
void waveWarp(uint8_t* dst, const uint8_t* src, int32_t amplitude, int32_t phase);
// Relief map of a frame's blue bytes for relief text: per pixel the step to the left neighbour
// (+8, low four bits, its carry spilling upward) and to the pixel below (+8, high four bits).
// Entries 0..640 of the 307,200 are not written.
void reliefMap(uint8_t* map, const uint8_t* frame);
// Paints a w x h bar centred on (cx, cy) where its priority p beats the priority map, and marks the
// map with p there. Pixels outside the picture are skipped.
void highlightBar(uint8_t* frame, uint8_t* map, int32_t w, int32_t h, int32_t cx, int32_t cy, uint8_t p,
                  uint8_t blue, uint8_t green, uint8_t red);
// Darkens every byte by 8, stopping at 0; 32 steps take any picture to black.
void fadeStep(uint8_t* picture);
// Fills the w x h pixels of a picture (rows of w * 3 bytes) with grey levels randomByte(random) mod m,
// bottom row first, left to right; m = 0 takes the bytes unreduced.
void randomGreyFill(uint8_t* picture, int32_t w, int32_t h, int32_t m, RandomState& random);

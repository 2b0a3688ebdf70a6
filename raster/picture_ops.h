// Whole-picture operations on 640 x 480 pictures in the FrameBuffer layout (blue, green, red;
// bottom row first; 921,600 bytes).
#pragma once
#include <cstdint>

// Darkens every byte by 8, stopping at 0; 32 steps take any picture to black.
void fadeStep(uint8_t* picture);

// The three background pictures the pages are drawn over, made from integer arithmetic with fixed
// seeds, so that every compiler and word size gives the same bytes as assets/1.bmp, 2.bmp and 4.bmp.
#pragma once
#include <cstdint>

// Draws picture '1', '2' or '4' into a static buffer and returns it: 640 x 480 pixels of blue,
// green, red, the bottom row first (a BMP file's pixel block). Null for any other number. The next
// call draws over the same buffer.
const uint8_t* drawBackgroundPicture(char number);

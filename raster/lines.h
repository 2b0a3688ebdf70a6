// Vector drawing into a 640 x 480 picture: one-pixel lines and smooth closed white curves.
// Coordinates are pixels, x to the right, y upward from the bottom row; a pixel is written at byte
// (y * 640 + x) * 3 as blue, green, red.
#pragma once
#include <cstdint>

// Bresenham line from (x0, y0) to (x1, y1), both ends included. Any coordinates are accepted:
// only pixels inside the picture are written, exactly those the whole line would put there, and
// the cost depends only on the visible part.
void drawLine(uint8_t* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t blue, uint8_t green,
              uint8_t red);

// The nine pixel positions a curve span passes through: its eight lines run from (x[i], y[i]) to
// (x[i + 1], y[i + 1]); position 0 is the span's first control point, position 8 its second.
struct SplineSpan {
    int32_t x[9];
    int32_t y[9];
};

// Span s (0 .. spans - 1) of the closed ring of `spans` points (x, y pairs), before any offset.
// The forward differences wrap at 32 bits, as every sum of the presentation does.
void closedSplineSpan(const int32_t* points, uint32_t spans, uint32_t s, SplineSpan& span);

// White closed curve through the ring of control points, `count` integers (2N for N points), every
// line moved by (ox, oy). A count below 1 draws nothing; an odd count takes one more integer.
void drawClosedSpline(uint8_t* buffer, const int32_t* points, int32_t count, int32_t ox, int32_t oy);

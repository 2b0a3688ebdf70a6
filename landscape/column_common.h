// What every part of the column renderer shares: the rows a column paints, the shifted sines, pixel
// addressing and small integer helpers.
#pragma once
#include <cstddef>
#include <cstdint>

#include "shell/screen.h"

namespace columns {

constexpr int32_t FirstRow = 1, LastRow = 478;  // a column paints these rows; 0 and 479 never
// The panorama of the sky: 2560 columns per turn of the heading, so that a screen width is a quarter turn.
constexpr int32_t PanoramaColumns = 2560;

inline int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline int32_t min(int32_t a, int32_t b) { return a < b ? a : b; }
inline int32_t max(int32_t a, int32_t b) { return a > b ? a : b; }
// |a| for the noise's small values, without a branch: the sign of a noise value is no better than a
// coin toss.
inline int32_t magnitude(int32_t a) {
    const int32_t sign = a >> 31;
    return (a ^ sign) - sign;
}

// sin1024 >> 8 and >> 7 by the low 10 bits of the angle: the sea's wave grid and the cloud ripple.
struct ShiftedSines {
    int16_t over256[1024], over128[1024];
};
extern const ShiftedSines Sines;

inline uint8_t* pixelAt(uint8_t* frame, int32_t column, int32_t row) {
    return frame + (size_t(row) * PictureWidth + size_t(column)) * 3;
}

// blue | green << 8 | red << 16, each channel's low 8 bits: a pixel as a word.
constexpr uint32_t packColour(int32_t blue, int32_t green, int32_t red) {
    return uint32_t(blue & 255) | uint32_t(green & 255) << 8 | uint32_t(red & 255) << 16;
}

inline void setPixel(uint8_t* px, int32_t blue, int32_t green, int32_t red) {
    px[0] = uint8_t(blue);
    px[1] = uint8_t(green);
    px[2] = uint8_t(red);
}

}  // namespace columns

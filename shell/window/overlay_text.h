// The lines a window draws over its picture, rasterised with the presentation's own 8 x 16 text face
// into a picture of their own: the show's frame buffer is never drawn into.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// An overlay picture: 4 bytes a pixel, red green blue alpha, top row first.
struct OverlayImage {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
};

constexpr int OverlayMargin = 4;          // pixels of box around the text on every side
constexpr uint8_t OverlayBoxAlpha = 208;  // the box darkens the picture under it, the glyphs are opaque

// White glyphs on a translucent black box just large enough for the lines (OverlayMargin on every
// side, 8 x 16 pixels a character), at most `maxWidth` x `maxHeight`: what does not fit is cut.
// Bytes outside 32..126 show as '?'. No lines give an empty picture.
OverlayImage drawOverlayText(const std::vector<std::string>& lines, int maxWidth, int maxHeight);

// The four specks in the sky: drawn at their place in the panorama and moved on once a view pass.
#include "landscape/sky_dots.h"

#include "fixmath/permutation.h"
#include "landscape/column_common.h"

using columns::PanoramaColumns;
using columns::pixelAt;
using columns::setPixel;

void updateSpecks(LandscapeScene& s, int32_t u, SpeckPixels& drawn) {
    const int32_t g = u >> 19, h = s.heading;
    for (int32_t i = 0; i < 4; ++i) {
        if (s.speckTimer[i] >= 0) {
            // Fixed in the panorama at 1660 - age / 4: a speck drifts one column every 4 frames.
            const int32_t x = (2 * h + (h >> 1) + 1660 - (s.speckAge[i] >> 2)) % PanoramaColumns;
            const int32_t row = (s.speckHeight[i] >> 2) - g + 288;
            if (x >= 0 && x < PictureWidth && row >= 0 && row < PictureHeight) {
                setPixel(pixelAt(s.target, x, row), 64, 64, 64);
                if (drawn.count < 8)
                    drawn.column[drawn.count] = x, drawn.row[drawn.count] = row, ++drawn.count;
            }
            s.speckAge[i] += 1;
            const int32_t height = s.speckHeight[i];
            s.speckHeight[i] += (BasePermutation[(height & 255) ^ BasePermutation[s.speckAge[i] & 255]] & 3) -
                                (s.speckTimer[i] >> 10) - (height >> 6);
            if (s.speckHeight[i] < 0) {
                s.speckHeight[i] = 0;
                s.speckAge[i] = 32 * i;
                s.speckTimer[i] = -256;
            }
        }
        s.speckTimer[i] += 1;
    }
}

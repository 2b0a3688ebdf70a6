// The terrain's blend with the left neighbour, on the frame buffer's bytes: blue, green, red from the
// lowest address whatever the processor's byte order.
#include <gtest/gtest.h>

#include <array>

#include "landscape/terrain.h"

namespace {

TEST(TerrainPixels, BlendTakesTheFloorMeanOfEachChannelWithTheLeftPixel) {
    struct Case {
        std::array<uint8_t, 3> left;  // blue, green, red
        std::array<int32_t, 3> colour;
        std::array<uint8_t, 3> blended;
    };
    const Case cases[] = {
        {{0, 0, 0}, {255, 255, 255}, {127, 127, 127}},
        {{200, 10, 1}, {100, 30, 4}, {150, 20, 2}},
        {{255, 0, 128}, {0, 255, 129}, {127, 127, 128}},
        {{17, 250, 3}, {18, 251, 3}, {17, 250, 3}},
    };
    for (const Case& c : cases) {
        // The byte before the left pixel and the one after the blended pixel belong to others.
        std::array<uint8_t, 8> row = {0xA5, c.left[0], c.left[1], c.left[2], 0, 0, 0, 0x5A};
        columns::blendPixel(row.data() + 4, columns::packColour(c.colour[0], c.colour[1], c.colour[2]));
        const std::array<uint8_t, 8> expected = {0xA5,         c.left[0],    c.left[1],    c.left[2],
                                                 c.blended[0], c.blended[1], c.blended[2], 0x5A};
        EXPECT_EQ(row, expected) << int(c.left[0]) << " " << int(c.left[1]) << " " << int(c.left[2]);
    }
}

}  // namespace

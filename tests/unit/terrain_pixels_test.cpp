// The terrain's blend with the left neighbour, on the frame buffer's bytes: blue, green, red from the
// lowest address whatever the processor's byte order; and painted columns put into the picture.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "landscape/column_renderer.h"
#include "landscape/terrain.h"
#include "tests/support/test_support.h"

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

// A group of columns whose tops lie below, inside and above the picture's rows, one of them the first
// screen column, whose left neighbour is the last pixel of the row below.
TEST(TerrainPixels, PutColumnsBlendsTheTerrainRowsAndCopiesTheSkyRows) {
    for (const int32_t first : {0, 1, 101}) {
        for (const int32_t count : {1, 3, PaintedGroup}) {
            SplitMix random{uint64_t(first * 16 + count)};
            std::vector<uint8_t> frame(PictureBytes);
            for (uint8_t& byte : frame) byte = uint8_t(random.next());
            const std::vector<uint8_t> before = frame;
            static PaintedColumn painted[PaintedGroup];
            const int32_t tops[] = {0, 240, 1, 477, 478, 600, 120, 121};
            for (int32_t k = 0; k < count; ++k) {
                painted[k].top = tops[k];
                for (uint32_t& word : painted[k].row) word = uint32_t(random.next()) & 0x00FFFFFFu;
            }
            putColumns(frame.data(), first, painted, count);
            for (int32_t row = 0; row < PictureHeight; ++row) {
                for (int32_t column = 0; column < PictureWidth; ++column) {
                    const size_t at = (size_t(row) * PictureWidth + size_t(column)) * 3;
                    const int32_t k = (column - first) / 2;
                    const bool painting = column >= first && (column - first) % 2 == 0 && k < count &&
                                          row >= columns::FirstRow && row <= columns::LastRow;
                    uint32_t expected =
                        uint32_t(before[at]) | uint32_t(before[at + 1]) << 8 | uint32_t(before[at + 2]) << 16;
                    if (painting) {
                        const uint32_t colour = painted[k].row[row];
                        const uint32_t left = uint32_t(before[at - 3]) | uint32_t(before[at - 2]) << 8 |
                                              uint32_t(before[at - 1]) << 16;
                        expected = row <= painted[k].top
                                       ? (left & colour) + (((left ^ colour) >> 1) & 0x007F7F7Fu)
                                       : colour;
                    }
                    const uint32_t got =
                        uint32_t(frame[at]) | uint32_t(frame[at + 1]) << 8 | uint32_t(frame[at + 2]) << 16;
                    ASSERT_EQ(got, expected) << "first " << first << ", count " << count << ": column "
                                             << column << ", row " << row;
                }
            }
        }
    }
}

}  // namespace

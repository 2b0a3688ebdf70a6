// The landscape's face: its rest state, the first frame worked out by hand, the coordinates that
// never move, the jaw, and whole runs of frames.
#include "landscape/creature.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fixmath/noise.h"
#include "fixmath/permutation.h"
#include "raster/lines.h"
#include "shell/screen.h"

namespace {

// Division rounding toward minus infinity, written without shifts.
int32_t floorDiv(int32_t a, int32_t d) { return a / d - ((a % d != 0) && ((a < 0) != (d < 0))); }

int32_t floorSqrt(int32_t n) { return int32_t(std::floor(std::sqrt(double(n)))); }

Screen screen;  // static: what the face is drawn into

PermutationTable freshTable() {
    PermutationTable t;
    initPermutation(t);
    return t;
}

// The wobble the face uses at `clock` (already advanced).
int32_t wobbleAt(int32_t clock) { return noise1(freshTable(), clock * 8, 255) >> 7; }

void clearPicture() { std::memset(screen.FrameBuffer, 0, sizeof screen.FrameBuffer); }

std::vector<uint8_t> picture() {
    return std::vector<uint8_t>(screen.FrameBuffer, screen.FrameBuffer + PictureBytes);
}

int32_t x(const NoiseCreature& c, int32_t k) { return c.shape[2 * k]; }
int32_t y(const NoiseCreature& c, int32_t k) { return c.shape[2 * k + 1]; }

TEST(CreatureInit, RestState) {
    NoiseCreature c;
    std::memset(&c, 0xC3, sizeof c);
    initCreature(c);
    EXPECT_EQ(c.clock, 0);
    EXPECT_EQ(c.originX, 0);
    EXPECT_EQ(c.originY, 0);
    EXPECT_EQ(c.mouthOpen, 0);
    for (int32_t v :
         {c.mouthScale, c.mouthBulge, c.rightEyeOpen, c.leftEyeOpen, c.rightBrowBend, c.leftBrowBend})
        EXPECT_EQ(v, 128);
    EXPECT_TRUE(std::equal(c.gestureTable.entries, c.gestureTable.entries + 256, BasePermutation.begin()));
    EXPECT_TRUE(std::equal(c.shape, c.shape + 112, c.baseShape));

    // A few points of every group, then the mirror pairs that tie the rest together.
    const int32_t known[][3] = {{0, 0, 50},    {3, 85, 15},  {8, 0, 9},    {11, 45, 31}, {16, 63, 9},
                                {23, 37, 0},   {24, 0, 0},   {26, 46, 17}, {32, 80, 0},  {39, 68, 10},
                                {40, 77, 255}, {43, 0, 115}, {47, 80, 0},  {48, 126, 0}, {55, 129, 255}};
    for (const auto& p : known) {
        EXPECT_EQ(c.baseShape[2 * p[0]], p[1]) << "point " << p[0];
        EXPECT_EQ(c.baseShape[2 * p[0] + 1], p[2]) << "point " << p[0];
    }
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(c.baseShape[2 * (16 + k)], 63 - c.baseShape[2 * (8 + k)]);  // right eye mirrors the left
        EXPECT_EQ(c.baseShape[2 * (16 + k) + 1], c.baseShape[2 * (8 + k) + 1]);
        EXPECT_EQ(c.baseShape[2 * (32 + k)], 80 - c.baseShape[2 * (24 + k)]);  // right brow mirrors the left
        EXPECT_EQ(c.baseShape[2 * (32 + k) + 1], c.baseShape[2 * (24 + k) + 1]);
        const int32_t m = (12 - k) % 8;  // the mouth is symmetric about x = 50
        EXPECT_EQ(c.baseShape[2 * m], 100 - c.baseShape[2 * k]);
        EXPECT_EQ(c.baseShape[2 * m + 1], c.baseShape[2 * k + 1]);
    }
    for (int32_t k = 0; k < 16; ++k) {  // the head is symmetric about x = 103
        EXPECT_EQ(c.baseShape[2 * (55 - k)], 206 - c.baseShape[2 * (40 + k)]);
        EXPECT_EQ(c.baseShape[2 * (55 - k) + 1], c.baseShape[2 * (40 + k) + 1]);
    }
}

struct Expected {
    int32_t shape[112];
};

// The shape of a frame worked out apart from the face's code, given its mouth opening and wobble
// and the initial parameters (every size, opening, bulge and bend 128).
Expected expectedShape(const int32_t* base, int32_t open, int32_t b) {
    Expected e;
    std::copy(base, base + 112, e.shape);
    for (int32_t k = 0; k < 8; ++k) {  // mouth
        const int32_t x0 = base[2 * k], y0 = base[2 * k + 1];
        int32_t yy = 50 + floorDiv((y0 - 50) * (open + b), 256);
        yy -= floorDiv((floorSqrt(std::abs(2500 - (x0 - 50) * (x0 - 50))) - 25) * b, 128);
        e.shape[2 * k] = 50 + floorDiv((128 + b) * (x0 - 50), 256);
        e.shape[2 * k + 1] = 50 + floorDiv((128 + b) * (yy - 50), 256);
    }
    for (int32_t k = 8; k < 24; ++k)  // eyes
        e.shape[2 * k + 1] = 16 + floorDiv((base[2 * k + 1] - 16) * (128 - b), 256);
    for (int32_t k = 24; k < 40; ++k) {  // brows
        const int32_t dx = base[2 * k] - (k < 32 ? 60 : 20);
        e.shape[2 * k + 1] = base[2 * k + 1] + floorDiv((128 + b) * dx * dx, 32768) - floorDiv(128 + b, 8);
    }
    const int32_t jaw = floorDiv(open * 128, 2048);
    for (int32_t k = 45; k <= 50; ++k) e.shape[2 * k + 1] -= jaw;
    e.shape[2 * 44 + 1] -= floorDiv(jaw, 2);
    e.shape[2 * 51 + 1] -= floorDiv(jaw, 2);
    return e;
}

TEST(CreatureAnimate, FirstFrame) {
    NoiseCreature c;
    initCreature(c);
    // At 8/256 into the first cell the noise is lerp(2 * 8, 7 * (8 - 256), fade 0) = 16: no wobble.
    const int32_t b = wobbleAt(1);
    ASSERT_EQ(b, 0);
    clearPicture();
    animateCreature(c, screen.FrameBuffer);
    EXPECT_EQ(c.clock, 1);
    EXPECT_EQ(c.mouthOpen, 64);  // the mouth's noise is 0 at clock 0

    // Worked by hand: the mouth's height scaled by 64/256 and then, like its width, halved; the eyes
    // at half height about y = 16; the brows bent by dx^2 / 256 - 16; the chin 4 rows down.
    const int32_t mouth[8][2] = {{25, 50}, {32, 45}, {50, 43}, {67, 45},
                                 {75, 50}, {67, 54}, {50, 56}, {32, 54}};
    const int32_t eyeY[8] = {12, 19, 22, 23, 20, 11, 8, 8};
    const int32_t browY[8] = {-2, 8, 1, -2, -10, -8, -5, 3};
    for (int32_t k = 0; k < 8; ++k) {
        EXPECT_EQ(x(c, k), mouth[k][0]) << "mouth " << k;
        EXPECT_EQ(y(c, k), mouth[k][1]) << "mouth " << k;
        EXPECT_EQ(y(c, 8 + k), eyeY[k]) << "left eye " << k;
        EXPECT_EQ(y(c, 16 + k), eyeY[k]) << "right eye " << k;
        EXPECT_EQ(y(c, 24 + k), browY[k]) << "left brow " << k;
        EXPECT_EQ(y(c, 32 + k), browY[k]) << "right brow " << k;
    }
    const int32_t chin[8] = {69, 33, 8, -4, -4, 8, 33, 69};  // points 44-51
    for (int32_t k = 0; k < 8; ++k) EXPECT_EQ(y(c, 44 + k), chin[k]) << "head " << 44 + k;
    const Expected e = expectedShape(CreatureBaseShape, 64, b);
    EXPECT_TRUE(std::equal(c.shape, c.shape + 112, e.shape));

    // The picture: the six curves of that shape at their offsets, all lifted by b >> 2 rows.
    const std::vector<uint8_t> drawn = picture();
    clearPicture();
    const int32_t lift = floorDiv(b, 4);
    const int32_t groups[6][4] = {{0, 8, 63, 30},   {8, 8, 33, 140},   {16, 8, 130, 140},
                                  {24, 8, 23, 200}, {32, 8, 123, 200}, {40, 16, 10, 30}};
    for (const auto& g : groups)
        drawClosedSpline(screen.FrameBuffer, e.shape + 2 * g[0], 2 * g[1], g[2], g[3] + lift);
    EXPECT_TRUE(drawn == picture());
    for (const auto& g : groups)  // every control point is on its curve
        for (int32_t k = g[0]; k < g[0] + g[1]; ++k) {
            const size_t at =
                (size_t(e.shape[2 * k + 1] + g[3] + lift) * PictureWidth + size_t(e.shape[2 * k] + g[2])) * 3;
            EXPECT_EQ(drawn[at], 255) << "point " << k;
        }
}

// Over a long run: the shape follows expectedShape with the frame's noise, every coordinate the face
// does not animate keeps its base value, the jaw follows the mouth and the rest shape is never touched.
TEST(CreatureAnimate, StillCoordinatesAndJaw) {
    NoiseCreature c;
    initCreature(c);
    const PermutationTable table = freshTable();
    for (int32_t frame = 0; frame < 600; ++frame) {
        const int32_t b = wobbleAt(frame + 1);
        clearPicture();
        animateCreature(c, screen.FrameBuffer);
        ASSERT_EQ(c.clock, frame + 1);
        ASSERT_EQ(c.mouthOpen, floorDiv(noise1(table, frame * 16, 255), 16) + 64);
        ASSERT_GE(c.mouthOpen, -48);
        ASSERT_LE(c.mouthOpen, 176);
        const Expected e = expectedShape(CreatureBaseShape, c.mouthOpen, b);
        for (int32_t i = 0; i < 112; ++i)
            ASSERT_EQ(c.shape[i], e.shape[i]) << "frame " << frame << " value " << i;
        ASSERT_TRUE(std::equal(c.baseShape, c.baseShape + 112, CreatureBaseShape));
        for (int32_t k = 8; k < 56; ++k) ASSERT_EQ(x(c, k), c.baseShape[2 * k]) << "point " << k;
        for (int32_t k : {40, 41, 42, 43, 52, 53, 54, 55})
            ASSERT_EQ(y(c, k), c.baseShape[2 * k + 1]) << "point " << k;
        const int32_t jaw = floorDiv(c.mouthOpen * 128, 2048);
        ASSERT_GE(jaw, -3);
        ASSERT_LE(jaw, 11);
        for (int32_t k = 45; k <= 50; ++k) ASSERT_EQ(y(c, k), c.baseShape[2 * k + 1] - jaw) << "point " << k;
        ASSERT_EQ(y(c, 44), 71 - floorDiv(jaw, 2));
        ASSERT_EQ(y(c, 51), 71 - floorDiv(jaw, 2));
    }
}

// Two fresh faces animated alike draw the same pictures, a fresh start replays them, and all of it
// stays in the lower left of the window.
TEST(CreatureAnimate, RunsAreDeterministicAndStayLowerLeft) {
    const auto run = [](NoiseCreature& c) {
        clearPicture();
        for (int32_t frame = 0; frame < 100; ++frame) animateCreature(c, screen.FrameBuffer);
        return picture();
    };
    NoiseCreature first, second;
    initCreature(first);
    initCreature(second);
    const std::vector<uint8_t> a = run(first), b = run(second);
    EXPECT_TRUE(a == b);
    initCreature(first);
    EXPECT_TRUE(run(first) == a);

    size_t lit = 0;
    int32_t maxX = 0, maxY = 0;
    for (int32_t py = 0; py < PictureHeight; ++py)
        for (int32_t px = 0; px < PictureWidth; ++px) {
            const uint8_t* p = a.data() + (size_t(py) * PictureWidth + size_t(px)) * 3;
            if (!(p[0] | p[1] | p[2])) continue;
            ASSERT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255);
            ++lit;
            maxX = std::max(maxX, px);
            maxY = std::max(maxY, py);
        }
    EXPECT_GT(lit, 1000u);
    EXPECT_LT(maxX, 230);  // head 10..216 plus the curve's swing
    EXPECT_LT(maxY, 300);  // head top at 285, lifted at most 3 rows
    EXPECT_GT(maxX, 200);
    EXPECT_GT(maxY, 270);
    for (size_t i = PictureBytes; i < sizeof screen.FrameBuffer; ++i) ASSERT_EQ(screen.FrameBuffer[i], 0);

    // The face does move: frame 1 alone differs from frame 100 alone.
    NoiseCreature c;
    initCreature(c);
    clearPicture();
    animateCreature(c, screen.FrameBuffer);
    const std::vector<uint8_t> one = picture();
    for (int32_t frame = 1; frame < 99; ++frame) animateCreature(c, screen.FrameBuffer);
    clearPicture();
    animateCreature(c, screen.FrameBuffer);
    EXPECT_FALSE(picture() == one);
}

}  // namespace

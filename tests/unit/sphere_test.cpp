// The landscape's ball: where it sits on screen, what it leaves alone, how it is lit, the drawing
// against its per-pixel formula written out in 64-bit arithmetic, and the noise texture.
#include "landscape/sphere.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fixmath/fixed_point.h"
#include "fixmath/noise.h"
#include "fixmath/permutation.h"
#include "fixmath/random.h"
#include "fixmath/trig.h"
#include "shell/screen.h"
#include "tests/support/test_support.h"

namespace {

constexpr int32_t BallRadius = 106496;
constexpr int32_t HighestJump = 2112 * 4096;  // u at the top of a jump

struct Vec {
    int32_t v[3];
};

// The landscape's ball at frame F with the camera u above its resting level; 4F wraps like an angle.
Vec landscapeCentre(int32_t frame, int32_t u) {
    const int32_t angle = int32_t(4u * uint32_t(frame));
    return {{4 * sin1024(angle), 4 * cos1024(angle) - (u >> 7), 1048576}};
}
Vec landscapeLight(int32_t heading) { return {{8 * sin1024(heading), 1572864, 8 * cos1024(heading)}}; }

// A waveTable after some frames of stirring from a show's start.
PermutationTable stirredTable(int32_t stirs) {
    RandomState random{0, 0};
    PermutationTable table;
    initPermutation(table);
    for (int32_t i = 0; i < stirs; ++i) stirPermutation(table, random);
    return table;
}

int32_t constantTexture(int32_t, int32_t, int32_t, const void*, int32_t) { return 4096; }

// Brightness from the low bits of the hit point: a wrong hit point shows in the grey level.
int32_t hitPointTexture(int32_t x, int32_t y, int32_t z, const void*, int32_t) {
    return 2048 + int32_t(uint32_t(x ^ (y << 3) ^ (z << 6)) & 4095u);
}

// A picture in which no pixel is grey (blue 17, green 91), so every pixel the ball writes shows.
struct Picture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(PictureBytes);
    Picture() {
        for (int32_t row = 0; row < PictureHeight; ++row)
            for (int32_t column = 0; column < PictureWidth; ++column) {
                uint8_t* p = pixel(column, row);
                p[0] = 17, p[1] = 91, p[2] = uint8_t(3 * column + row);
            }
    }
    uint8_t* pixel(int32_t column, int32_t row) {
        return bytes.data() + (size_t(row) * PictureWidth + size_t(column)) * 3;
    }
    const uint8_t* pixel(int32_t column, int32_t row) const {
        return bytes.data() + (size_t(row) * PictureWidth + size_t(column)) * 3;
    }
    bool changed(int32_t column, int32_t row) const {
        const uint8_t* p = pixel(column, row);
        return p[0] != 17 || p[1] != 91 || p[2] != uint8_t(3 * column + row);
    }
    void draw(const Vec& centre, int32_t radius, const Vec& light, SphereTextureFunction texture,
              const void* data, int32_t user) {
        drawSphere(bytes.data(), centre.v, radius, light.v, texture, data, user);
    }
};

// Columns and rows of the changed pixels.
struct Extent {
    int32_t minColumn = INT32_MAX, maxColumn = INT32_MIN, minRow = INT32_MAX, maxRow = INT32_MIN, count = 0;
};
Extent changedExtent(const Picture& picture) {
    Extent e;
    for (int32_t row = 0; row < PictureHeight; ++row)
        for (int32_t column = 0; column < PictureWidth; ++column) {
            if (!picture.changed(column, row)) continue;
            e.minColumn = std::min(e.minColumn, column), e.maxColumn = std::max(e.maxColumn, column);
            e.minRow = std::min(e.minRow, row), e.maxRow = std::max(e.maxRow, row);
            ++e.count;
        }
    return e;
}

// ---- The formula, straight from its description, in 64-bit arithmetic -----------------------------

struct Box {
    int64_t xmin, xmax, ymin, ymax;  // offsets from column 320, row 240
};

Box boxRule(const Vec& c, int64_t r) {
    const int64_t cx = c.v[0], cy = c.v[1], cz = c.v[2], e = r >> 3;
    const int64_t rx = cx >= 0 ? r : -r, ry = cy >= 0 ? r : -r;
    return {((cx - e - r) * 320) / (cz + rx), ((cx + e + r) * 320) / (cz - rx),
            ((cy - e - r) * 320) / (cz + ry), ((cy + e + r) * 320) / (cz - ry)};
}

struct PixelRule {
    bool hit = false;
    int64_t disc = 0, value = 0;
    bool inRange = true;  // every intermediate fits the 32-bit type the drawing keeps it in
};

PixelRule pixelRule(const Vec& c, int64_t r, const Vec& light, SphereTextureFunction texture,
                    const void* data, int32_t user, int64_t x, int64_t y) {
    PixelRule out;
    auto fits = [&out](int64_t value) {
        if (value < INT32_MIN || value > INT32_MAX) out.inRange = false;
        return value;
    };
    const int64_t cx = c.v[0], cy = c.v[1], cz = c.v[2];
    const int64_t argument = (x * x + y * y + 102400) * 16384;
    if (argument > UINT32_MAX) out.inRange = false;
    const int64_t l = isqrt(uint32_t(argument));
    const int64_t inv = (int64_t(1) << 31) / l;
    const int64_t u[3] = {fits(inv * x), fits(inv * y), fits(inv * 320)};
    const int64_t b = fits(fits(fits((cy >> 5) * (u[1] >> 9)) + fits((cz >> 5) * (u[2] >> 9))) +
                           fits((cx >> 5) * (u[0] >> 9))) >>
                      15;
    out.disc = fits(fits(fits(fits(fits(b * b) - fits((cy / 32) * (cy / 32))) - fits((cx / 32) * (cx / 32))) -
                         fits((cz / 32) * (cz / 32))) +
                    fits((r >> 5) * (r >> 5)));
    if (out.disc < 0) return out;
    out.hit = true;
    const int64_t d = (b - isqrt(uint32_t(out.disc))) >> 2;
    int64_t h[3], n[3], v[3];
    for (int i = 0; i < 3; ++i) {
        h[i] = fits((u[i] >> 14) * d);
        n[i] = fits(h[i] - fits(8 * int64_t(c.v[i])));
        v[i] = fits(fits(8 * int64_t(light.v[i])) - h[i]);
    }
    const int64_t q = fits(fits(fits((v[0] >> 12) * (v[0] >> 12)) + fits((v[1] >> 12) * (v[1] >> 12))) +
                           fits((v[2] >> 12) * (v[2] >> 12))) >>
                      6;
    const int64_t dot = fits(fits(fits((v[2] >> 10) * (n[2] >> 10)) + fits((v[1] >> 10) * (n[1] >> 10))) +
                             fits((v[0] >> 10) * (n[0] >> 10)));
    int64_t diffuse = dot / (isqrt(uint32_t(q)) + q + 1);
    if (diffuse < 0) diffuse = 0;
    const int64_t t = texture(int32_t(h[0]), int32_t(h[1]), int32_t(h[2]), data, user);
    const int64_t d2 = fits(diffuse * diffuse), d3 = fits(d2 * diffuse);
    out.value = fits(fits((fits(t * fits(diffuse + 128)) >> 12) + (fits(d3 * diffuse) >> 21)) + (d3 >> 15) +
                     (d2 >> 9));
    if (out.value > 255) out.value = 255;
    if (out.value < 0) out.inRange = false;
    return out;
}

// The whole ball by the formula, its box clipped to the window; false if anything left its range.
bool drawRule(Picture& picture, const Vec& c, int32_t r, const Vec& light, SphereTextureFunction texture,
              const void* data, int32_t user) {
    if (c.v[2] <= r) return true;
    const Box box = boxRule(c, r);
    bool inRange = true;
    for (int64_t y = std::max<int64_t>(box.ymin, -240); y <= std::min<int64_t>(box.ymax, 239); ++y)
        for (int64_t x = std::max<int64_t>(box.xmin, -320); x <= std::min<int64_t>(box.xmax, 319); ++x) {
            const PixelRule p = pixelRule(c, r, light, texture, data, user, x, y);
            inRange = inRange && p.inRange;
            if (!p.hit) continue;
            uint8_t* bytes = picture.pixel(int32_t(320 + x), int32_t(240 + y));
            bytes[0] = bytes[1] = bytes[2] = uint8_t(p.value);
        }
    return inRange;
}

// ---- Tests -------------------------------------------------------------------------------------

TEST(SphereLandscape, CentreCirclesTheMiddleOfTheWindow) {
    struct Case {
        int32_t frame, cx, cy, column, row;
    };
    const PermutationTable table = stirredTable(40);
    for (const Case& k : {Case{64, 262144, 0, 400, 240}, Case{256, 0, 262144, 320, 320}}) {
        SCOPED_TRACE(k.frame);
        const Vec centre = landscapeCentre(k.frame, 0);
        EXPECT_EQ(centre.v[0], k.cx);
        EXPECT_EQ(centre.v[1], k.cy);
        EXPECT_EQ(centre.v[2], 1048576);
        Picture picture;
        picture.draw(centre, BallRadius, landscapeLight(0), sphereTexture, &table, k.frame);
        const Extent e = changedExtent(picture);
        // Perspective widens the outline away from the axis, so its middle lies up to a pixel further out.
        EXPECT_NEAR(e.minColumn + e.maxColumn, 2 * k.column, 2);
        EXPECT_NEAR(e.minRow + e.maxRow, 2 * k.row, 2);
        // About 65 pixels across.
        EXPECT_NEAR(e.maxColumn - e.minColumn + 1, 65, 3);
        EXPECT_NEAR(e.maxRow - e.minRow + 1, 65, 3);
    }
}

TEST(SphereLandscape, BoxesStayWithinTheirBoundsAndHoldTheBall) {
    const PermutationTable table = stirredTable(40);
    int64_t minColumn = INT64_MAX, maxColumn = INT64_MIN, minRow = INT64_MAX, maxRow = INT64_MIN;
    for (int32_t u : {0, HighestJump}) {
        for (int32_t frame = 0; frame < 256; ++frame) {
            const Vec centre = landscapeCentre(frame, u);
            const Box box = boxRule(centre, BallRadius);
            minColumn = std::min(minColumn, 320 + box.xmin), maxColumn = std::max(maxColumn, 320 + box.xmax);
            minRow = std::min(minRow, 240 + box.ymin), maxRow = std::max(maxRow, 240 + box.ymax);
            if (frame % 16 != 0) continue;
            SCOPED_TRACE(testing::Message() << "frame " << frame << " u " << u);
            Picture picture;
            picture.draw(centre, BallRadius, landscapeLight(frame), sphereTexture, &table, frame);
            const Extent e = changedExtent(picture);
            EXPECT_GT(e.minColumn, 320 + box.xmin);
            EXPECT_LT(e.maxColumn, 320 + box.xmax);
            EXPECT_GT(e.minRow, 240 + box.ymin);
            EXPECT_LT(e.maxRow, 240 + box.ymax);
        }
    }
    EXPECT_EQ(minColumn, 191);
    EXPECT_EQ(maxColumn, 449);
    EXPECT_EQ(minRow, 88);
    EXPECT_EQ(maxRow, 369);
}

TEST(SphereLandscape, DropsWithTheJump) {
    // u >> 7 is at most 67584 at the top of a jump: the ball is drawn up to 20 rows lower.
    const PermutationTable table = stirredTable(40);
    Picture rest, jump;
    rest.draw(landscapeCentre(64, 0), BallRadius, landscapeLight(0), sphereTexture, &table, 64);
    jump.draw(landscapeCentre(64, HighestJump), BallRadius, landscapeLight(0), sphereTexture, &table, 64);
    const Extent a = changedExtent(rest), b = changedExtent(jump);
    EXPECT_NEAR((a.minRow + a.maxRow) - (b.minRow + b.maxRow), 2 * 20, 3);
    EXPECT_NEAR(a.minColumn + a.maxColumn, b.minColumn + b.maxColumn, 1);
}

TEST(SphereDraw, LeavesEveryPixelOffTheBallUnchanged) {
    const PermutationTable table = stirredTable(40);
    for (int32_t frame : {64, 100, 256}) {
        SCOPED_TRACE(frame);
        const Vec centre = landscapeCentre(frame, 0);
        Picture picture;
        picture.draw(centre, BallRadius, landscapeLight(0), sphereTexture, &table, frame);
        const Box box = boxRule(centre, BallRadius);
        // The box's corners lie outside the outline.
        for (int64_t x : {box.xmin, box.xmax})
            for (int64_t y : {box.ymin, box.ymax})
                EXPECT_FALSE(picture.changed(int32_t(320 + x), int32_t(240 + y)));
        // What changed is grey and fills one disc: each row one unbroken run, about pi 32.5^2 pixels.
        int32_t count = 0;
        for (int32_t row = 0; row < PictureHeight; ++row) {
            int32_t first = -1, last = -1, inRow = 0;
            for (int32_t column = 0; column < PictureWidth; ++column) {
                if (!picture.changed(column, row)) continue;
                const uint8_t* p = picture.pixel(column, row);
                EXPECT_TRUE(p[0] == p[1] && p[1] == p[2]);
                if (first < 0) first = column;
                last = column, ++inRow;
            }
            if (inRow > 0) {
                EXPECT_EQ(inRow, last - first + 1) << "row " << row;
            }
            count += inRow;
        }
        EXPECT_NEAR(count, 3318, 300);
    }
}

TEST(SphereDraw, ConstantTextureIsBrightestTowardTheLight) {
    // With T = 4096 the grey level rises with the diffuse term alone, so the brightest pixels face the
    // light, and where the visible side turns away from it the ambient 128 shows.
    const Vec centre = {{0, 0, 1048576}};
    struct Case {
        Vec light;
        bool darkSideVisible;
    };
    const Case cases[] = {
        {{{0, 1572864, 1048576}}, true},          // straight above
        {{{4194304, 0, 1048576}}, true},          // far to the right
        {{{-4194304, -1048576, 1048576}}, true},  // left and below
        {{{800000, 600000, 0}}, true},            // beside the eye, up and to the right
        {{{0, 0, 0}}, false},                     // at the eye
    };
    auto greyLevels = [](const Picture& picture) {
        std::vector<int32_t> levels;
        for (int32_t row = 0; row < PictureHeight; ++row)
            for (int32_t column = 0; column < PictureWidth; ++column)
                if (picture.changed(column, row)) levels.push_back(picture.pixel(column, row)[0]);
        return levels;
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.light.v[0] << " " << k.light.v[1] << " " << k.light.v[2]);
        Picture picture;
        picture.draw(centre, BallRadius, k.light, constantTexture, nullptr, 0);
        const std::vector<int32_t> levels = greyLevels(picture);
        ASSERT_FALSE(levels.empty());
        const int32_t brightest = *std::max_element(levels.begin(), levels.end());
        const int32_t darkest = *std::min_element(levels.begin(), levels.end());
        ASSERT_GT(brightest, 150);
        EXPECT_EQ(darkest == 128, k.darkSideVisible);
        // The brightest pixels gather around the point of the ball nearest the light.
        double sumX = 0, sumY = 0;
        int32_t count = 0;
        for (int32_t row = 0; row < PictureHeight; ++row)
            for (int32_t column = 0; column < PictureWidth; ++column)
                if (picture.changed(column, row) && picture.pixel(column, row)[0] == brightest)
                    sumX += column, sumY += row, ++count;
        double toLight[3], length = 0;
        for (int i = 0; i < 3; ++i)
            toLight[i] = double(k.light.v[i]) - centre.v[i], length += toLight[i] * toLight[i];
        length = std::sqrt(length);
        double nearest[3];
        for (int i = 0; i < 3; ++i) nearest[i] = centre.v[i] + BallRadius * toLight[i] / length;
        EXPECT_NEAR(sumX / count, 320 + nearest[0] * 320 / nearest[2], 3);
        EXPECT_NEAR(sumY / count, 240 + nearest[1] * 320 / nearest[2], 3);
    }
    // A light behind the ball leaves all of the visible side at the ambient level.
    Picture behind;
    behind.draw(centre, BallRadius, {{0, 0, 3000000}}, constantTexture, nullptr, 0);
    const std::vector<int32_t> levels = greyLevels(behind);
    EXPECT_GT(levels.size(), 3000u);
    EXPECT_TRUE(std::all_of(levels.begin(), levels.end(), [](int32_t v) { return v == 128; }));
}

TEST(SphereDraw, MatchesTheFormulaPixelForPixel) {
    const PermutationTable table = stirredTable(77);
    int32_t drawn = 0;
    auto compare = [&](const Vec& centre, int32_t radius, const Vec& light, SphereTextureFunction texture,
                       int32_t user) {
        SCOPED_TRACE(testing::Message() << "centre " << centre.v[0] << " " << centre.v[1] << " "
                                        << centre.v[2] << " radius " << radius << " light " << light.v[0]
                                        << " " << light.v[1] << " " << light.v[2] << " user " << user);
        Picture drawing, rule;
        drawing.draw(centre, radius, light, texture, &table, user);
        // Only a formula that stayed in range is a fair reference; for the landscape that is the claim.
        ASSERT_TRUE(drawRule(rule, centre, radius, light, texture, &table, user));
        ASSERT_TRUE(drawing.bytes == rule.bytes);
        drawn += changedExtent(drawing).count;
    };
    // The landscape: frames around the circle and far along the frame count, at rest, mid-jump and at
    // the top of a jump, under several headings.
    for (int32_t frame : {0, 17, 64, 100, 128, 171, 200, 256, 1000, 123457, INT32_MAX - 3})
        for (int32_t u : {0, 1000 * 4096, HighestJump})
            for (int32_t heading : {0, 300, 700})
                compare(landscapeCentre(frame, u), BallRadius, landscapeLight(heading), sphereTexture, frame);
    // Other balls: small and far, large and near, off to a corner, lit from below and behind.
    compare({{-30000, 20000, 600000}}, 9000, landscapeLight(0), hitPointTexture, 0);
    compare({{50000, -40000, 400000}}, 150000, {{0, -3000000, 2000000}}, hitPointTexture, 0);
    compare({{-500000, -350000, 1100000}}, 60000, {{-700000, 100000, -200000}}, sphereTexture, 9);
    EXPECT_GT(drawn, 30 * 3000);
}

TEST(SphereDraw, GrazingRayHitsTheNearestPointOfTheRay) {
    // Look for a pixel whose ray only touches the ball: a centre and radius with disc exactly 0 there.
    // b does not depend on the radius, so a radius r = 32 m fits every pixel whose
    // (cy/32)^2 + (cx/32)^2 + (cz/32)^2 - b^2 is a square m^2.
    const Vec light = landscapeLight(0);
    bool found = false;
    for (int32_t shift = 0; shift < 20000 && !found; ++shift) {
        const Vec centre = {{262144 + shift, 0, 1048576}};
        for (int64_t x = 30; x <= 140 && !found; ++x) {
            // b along row 0 from the formula: find disc for radius 0 and read off m.
            const PixelRule touch = pixelRule(centre, 0, light, constantTexture, nullptr, 0, x, 0);
            const int64_t gap = -touch.disc;  // distance2 - b^2
            if (gap <= 0) continue;
            const int64_t m = isqrt(uint32_t(gap));
            if (m * m != gap || m < 2000 || m > 4000) continue;
            const int32_t radius = int32_t(32 * m);
            const Box box = boxRule(centre, radius);
            if (x < box.xmin || x > box.xmax) continue;
            found = true;
            SCOPED_TRACE(testing::Message()
                         << "centre x " << centre.v[0] << " radius " << radius << " column " << 320 + x);
            const PixelRule grazing = pixelRule(centre, radius, light, hitPointTexture, nullptr, 0, x, 0);
            ASSERT_TRUE(grazing.hit);
            ASSERT_EQ(grazing.disc, 0);
            Picture drawing, rule;
            drawing.draw(centre, radius, light, hitPointTexture, nullptr, 0);
            ASSERT_TRUE(drawRule(rule, centre, radius, light, hitPointTexture, nullptr, 0));
            EXPECT_TRUE(drawing.changed(int32_t(320 + x), 240));
            EXPECT_EQ(drawing.pixel(int32_t(320 + x), 240)[0], grazing.value);
            EXPECT_TRUE(drawing.bytes == rule.bytes);
        }
    }
    EXPECT_TRUE(found);
}

TEST(SphereDraw, ClipsItsBoxToTheWindow) {
    constexpr size_t Guard = 128 * PictureRowBytes;
    struct Case {
        Vec centre;
        int32_t radius;
        bool compareWithRule;  // false where the formula leaves its 32-bit range
        bool drawsAnything;
    };
    // The first three balls are centred on the window's edge, half of each outside.
    const Case cases[] = {
        {{{500000, 100000, 500000}}, 50000, true, true},    // on the right edge
        {{{-100000, -375000, 500000}}, 50000, true, true},  // on the bottom edge
        {{{-500000, 375000, 500000}}, 50000, true, true},   // on the top left corner
        {{{-1, -1, 200001}}, 200000, false, true},          // at the eye: off the left and bottom
        {{{0, 0, 106496}}, BallRadius, true, false},        // not in front of the eye
        {{{0, 0, 5000000}}, 5000001, true, false},
    };
    const Vec light = landscapeLight(300);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.centre.v[0] << " " << k.centre.v[1] << " " << k.centre.v[2] << " r " << k.radius);
        Picture picture;
        std::vector<uint8_t> guarded(Guard + PictureBytes + Guard, 0xA5);
        std::copy(picture.bytes.begin(), picture.bytes.end(), guarded.begin() + Guard);
        drawSphere(guarded.data() + Guard, k.centre.v, k.radius, light.v, hitPointTexture, nullptr, 0);
        EXPECT_TRUE(
            std::all_of(guarded.begin(), guarded.begin() + Guard, [](uint8_t b) { return b == 0xA5; }));
        EXPECT_TRUE(std::all_of(guarded.end() - Guard, guarded.end(), [](uint8_t b) { return b == 0xA5; }));
        Picture drawing;
        std::copy(guarded.begin() + Guard, guarded.end() - Guard, drawing.bytes.begin());
        EXPECT_EQ(changedExtent(drawing).count > 0, k.drawsAnything);
        if (!k.compareWithRule) continue;
        Picture rule;
        ASSERT_TRUE(drawRule(rule, k.centre, k.radius, light, hitPointTexture, nullptr, 0));
        EXPECT_TRUE(drawing.bytes == rule.bytes);
    }
}

// The landscape draws the ball a strip of columns at a time, in whatever order its threads get to
// them, each thread with its own memo: any such parts make drawSphere's picture.
TEST(SphereDraw, PartsInAnyOrderMakeTheWholePicture) {
    const PermutationTable table = stirredTable(31);
    struct Case {
        Vec centre;
        int32_t radius;
        Vec light;
        SphereTextureFunction texture;
        int32_t user;
    };
    const Case cases[] = {
        {landscapeCentre(171, 0), BallRadius, landscapeLight(300), sphereTexture, 171},
        {landscapeCentre(123457, HighestJump), BallRadius, landscapeLight(700), sphereTexture, 123457},
        {{{50000, -40000, 400000}}, 150000, {{0, -3000000, 2000000}}, hitPointTexture, 0},
        {{{500000, 100000, 500000}}, 50000, landscapeLight(0), hitPointTexture, 0},  // half off the right
    };
    SplitMix random{20261226};
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << "centre " << k.centre.v[0] << " " << k.centre.v[1] << " radius " << k.radius);
        Picture whole;
        whole.draw(k.centre, k.radius, k.light, k.texture, &table, k.user);
        ASSERT_GT(changedExtent(whole).count, 1000);
        SphereBall ball;
        ASSERT_TRUE(setUpSphere(ball, k.centre.v, k.radius, k.light.v, k.texture, &table, k.user));
        for (int32_t round = 0; round < 8; ++round) {
            // Strips 1..40 columns wide, the lower rows of some drawn apart, in a random order.
            struct Part {
                int32_t left, right, firstRow, lastRow;
            };
            std::vector<Part> parts;
            for (int32_t left = 0; left < PictureWidth;) {
                const int32_t right = std::min(PictureWidth - 1, left + random.range(0, 39));
                if (random.next() % 3 == 0) {
                    const int32_t split = random.range(0, PictureHeight - 2);
                    parts.push_back({left, right, 0, split});
                    parts.push_back({left, right, split + 1, PictureHeight - 1});
                } else {
                    parts.push_back({left, right, 0, PictureHeight - 1});
                }
                left = right + 1;
            }
            for (size_t i = parts.size() - 1; i > 0; --i) std::swap(parts[i], parts[random.next() % (i + 1)]);
            SphereMemo memos[3];
            for (SphereMemo& memo : memos) clearSphereMemo(memo);
            Picture drawing;
            for (const Part& part : parts)
                drawSpherePart(drawing.bytes.data(), ball, part.left, part.right, part.firstRow, part.lastRow,
                               memos[random.next() % 3]);
            ASSERT_TRUE(drawing.bytes == whole.bytes) << "round " << round;
        }
    }
}

TEST(SphereTexture, IsTheNoiseSlidingSixteenUnitsAFrame) {
    const PermutationTable table = stirredTable(25);
    SplitMix random{5};
    int32_t lowest = INT32_MAX, highest = INT32_MIN;
    for (int32_t i = 0; i < 20000; ++i) {
        const int32_t x = random.any32(), y = random.any32(), z = random.any32();
        const int32_t user = i % 3 == 0 ? INT32_MAX - int32_t(random.next() % 4) : random.any32();
        const int32_t t = sphereTexture(x, y, z, &table, user);
        lowest = std::min(lowest, t), highest = std::max(highest, t);
        // 2-D noise at ((x + 32768 user) mod 2^32) / 2048, y / 2048; z plays no part.
        const uint32_t slid = uint32_t(x) + 32768u * uint32_t(user);
        ASSERT_EQ(t, (noise2(table, int32_t(slid >> 11), y >> 11, 255, 255) >> 3) + 4608);
        ASSERT_EQ(t, sphereTexture(x, y, ~z, &table, user));
        // One frame later the same pattern sits 32768 eighths further along x, wrapping at 2^32.
        ASSERT_EQ(sphereTexture(int32_t(uint32_t(x) + 32768u), y, z, &table, user),
                  sphereTexture(x, y, z, &table, int32_t(uint32_t(user) + 1u)));
    }
    EXPECT_GE(lowest, 3936);
    EXPECT_LE(highest, 5280);
    // On the lattice (multiples of 2^19 eighths) the noise is 0.
    for (int32_t k : {-5, 0, 3, 1000})
        EXPECT_EQ(sphereTexture(k * 524288, -k * 524288, 7, &table, 16 * k), 4608);
}

}  // namespace

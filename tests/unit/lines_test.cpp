// Lines and closed curves: the clipped line against the whole unclipped loop, far-off ends, and the
// curve walk against its closed-form start values.
#include "raster/lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "shell/screen.h"
#include "tests/support/test_support.h"

namespace {

constexpr size_t Guard = 4096;
constexpr uint8_t GuardByte = 0xA5;

// A black picture with guard bytes on both sides that nothing may touch.
struct GuardedPicture {
    std::vector<uint8_t> bytes = std::vector<uint8_t>(Guard + PictureBytes + Guard, GuardByte);
    GuardedPicture() { clear(); }
    uint8_t* picture() { return bytes.data() + Guard; }
    const uint8_t* picture() const { return bytes.data() + Guard; }
    void clear() { std::memset(picture(), 0, PictureBytes); }
    bool guardsIntact() const {
        return std::all_of(bytes.begin(), bytes.begin() + Guard, [](uint8_t b) { return b == GuardByte; }) &&
               std::all_of(bytes.end() - Guard, bytes.end(), [](uint8_t b) { return b == GuardByte; });
    }
    bool samePicture(const GuardedPicture& other) const {
        return std::memcmp(picture(), other.picture(), PictureBytes) == 0;
    }
    // The lit pixels as (x, y), bottom row first.
    std::vector<std::pair<int32_t, int32_t>> litPixels() const {
        std::vector<std::pair<int32_t, int32_t>> lit;
        for (int32_t y = 0; y < PictureHeight; ++y)
            for (int32_t x = 0; x < PictureWidth; ++x) {
                const uint8_t* p = picture() + (size_t(y) * PictureWidth + size_t(x)) * 3;
                if (p[0] | p[1] | p[2]) lit.emplace_back(x, y);
            }
        return lit;
    }
};

void put(uint8_t* picture, int64_t x, int64_t y, uint8_t b, uint8_t g, uint8_t r) {
    if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureHeight) return;
    uint8_t* p = picture + (size_t(y) * PictureWidth + size_t(x)) * 3;
    p[0] = b;
    p[1] = g;
    p[2] = r;
}

// The plain loop over every step, dropping the pixels outside the picture.
void referenceLine(uint8_t* picture, int64_t x0, int64_t y0, int64_t x1, int64_t y1, uint8_t b, uint8_t g,
                   uint8_t r) {
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t dx = x1 - x0, dy = std::abs(y1 - y0), ystep = y0 < y1 ? 1 : -1;
    int64_t err = 0, y = y0;
    for (int64_t x = x0; x <= x1; ++x) {
        if (steep)
            put(picture, y, x, b, g, r);
        else
            put(picture, x, y, b, g, r);
        err += dy;
        if (2 * err >= dx) {
            y += ystep;
            err -= dx;
        }
    }
}

// v steps taken before step n of a walk with 0 <= dv <= du, du > 0, in 128 bits.
int64_t stepsBefore(int64_t n, int64_t du, int64_t dv) {
    return int64_t((__int128(2) * n * dv + du) / (__int128(2) * du));
}

// The visible pixels of a line of any length, one per visible step, from the closed form.
void closedFormLine(uint8_t* picture, int64_t x0, int64_t y0, int64_t x1, int64_t y1) {
    const bool steep = std::abs(y1 - y0) > std::abs(x1 - x0);
    if (steep) {
        std::swap(x0, y0);
        std::swap(x1, y1);
    }
    if (x0 > x1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    const int64_t du = x1 - x0, dv = std::abs(y1 - y0), vstep = y0 < y1 ? 1 : -1;
    const int64_t uLast = steep ? PictureHeight - 1 : PictureWidth - 1;
    for (int64_t u = std::max<int64_t>(x0, 0); u <= std::min(x1, uLast); ++u) {
        const int64_t v = du == 0 ? y0 : y0 + vstep * stepsBefore(u - x0, du, dv);
        if (steep)
            put(picture, v, u, 255, 255, 255);
        else
            put(picture, u, v, 255, 255, 255);
    }
}

using Pixels = std::vector<std::pair<int32_t, int32_t>>;

struct LineCase {
    int32_t x0, y0, x1, y1;
    Pixels pixels;  // sorted by row, then column
};

TEST(LinesDrawLine, SmallCasesWriteExactlyTheirPixels) {
    const LineCase cases[] = {
        {5, 5, 5, 5, {{5, 5}}},
        {0, 0, 2, 1, {{0, 0}, {1, 1}, {2, 1}}},  // a tie steps
        {2, 1, 0, 0, {{0, 0}, {1, 1}, {2, 1}}},
        {0, 0, 1, 3, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},  // steep: the loop runs along y
        {1, 3, 0, 0, {{0, 0}, {0, 1}, {1, 2}, {1, 3}}},
        {3, 0, 0, 3, {{3, 0}, {2, 1}, {1, 2}, {0, 3}}},  // |dx| = |dy| is not steep
        {639, 479, 639, 479, {{639, 479}}},
        {637, 478, 641, 480, {{637, 478}, {638, 479}, {639, 479}}},  // runs off the top right
        {-2, -1, 1, 0, {{0, 0}, {1, 0}}},
        {0, -1, 0, -1, {}},
        {640, 0, 700, 0, {}},
    };
    for (const LineCase& c : cases) {
        GuardedPicture pic;
        drawLine(pic.picture(), c.x0, c.y0, c.x1, c.y1, 1, 2, 3);
        EXPECT_EQ(pic.litPixels(), c.pixels) << c.x0 << "," << c.y0 << " - " << c.x1 << "," << c.y1;
        EXPECT_TRUE(pic.guardsIntact());
    }
    GuardedPicture pic;
    drawLine(pic.picture(), 7, 9, 7, 9, 10, 20, 30);
    const uint8_t* p = pic.picture() + (9 * 640 + 7) * 3;
    EXPECT_EQ(p[0], 10);  // blue first
    EXPECT_EQ(p[1], 20);
    EXPECT_EQ(p[2], 30);
}

// The y of step n is y0 + ystep * floor((2 n dy + dx) / (2 dx)): the closed form the clipping and the
// far-off reference rely on, checked against the loop's error term step by step.
TEST(LinesDrawLine, ClosedFormMatchesTheLoop) {
    SplitMix random{7};
    for (int32_t trial = 0; trial < 2000; ++trial) {
        const int64_t du = random.range(1, 400), dv = random.range(0, int32_t(du));
        int64_t err = 0, k = 0;
        for (int64_t n = 0; n <= du; ++n) {
            ASSERT_EQ(k, stepsBefore(n, du, dv)) << "du " << du << " dv " << dv << " n " << n;
            err += dv;
            if (2 * err >= du) {
                ++k;
                err -= du;
            }
        }
    }
}

// Random segments, many crossing the picture's edges, drawn on top of each other in distinct colours:
// after every segment the clipped picture equals the one from the whole loop.
TEST(LinesDrawLine, ClippedLinesEqualTheWholeLoop) {
    GuardedPicture clipped, reference;
    SplitMix random{2024};
    for (uint32_t i = 1; i <= 3000; ++i) {
        int32_t c[4];
        const int32_t kind = int32_t(i % 3);
        for (int32_t& v : c) v = kind == 0 ? random.range(-3000, 3000) : random.range(-60, 700);
        if (kind == 2) {  // short segments around the edges
            c[2] = c[0] + random.range(-8, 8);
            c[3] = c[1] + random.range(-8, 8);
        }
        const uint8_t b = uint8_t(i), g = uint8_t(i >> 8), r = uint8_t(0x80 | (i >> 16));
        drawLine(clipped.picture(), c[0], c[1], c[2], c[3], b, g, r);
        referenceLine(reference.picture(), c[0], c[1], c[2], c[3], b, g, r);
        ASSERT_TRUE(clipped.samePicture(reference))
            << "segment " << i << ": " << c[0] << "," << c[1] << " - " << c[2] << "," << c[3];
    }
    EXPECT_TRUE(clipped.guardsIntact());
    EXPECT_GT(clipped.litPixels().size(), 10000u);  // the segments did reach the picture
}

constexpr int32_t Min = INT32_MIN, Max = INT32_MAX;

// Ends far outside the window, up to the extremes of 32 bits: the visible part matches the closed
// form evaluated in 128 bits.
TEST(LinesDrawLine, FarOffEndsDrawTheirVisiblePart) {
    const int32_t cases[][4] = {
        {Min, Min, Max, Max},        {Max, Max, Min, Min},     {Min, 240, Max, 241},
        {Min, Max, Max, Min},        {320, 240, Max, Min + 5}, {Min, 100, 5000000, 300},
        {-7000001, 479, 2999999, 0}, {100, Min, 101, Max},     {639, Max, 0, Min},
        {Min, Min, Min, Max},        {Max, 0, Max, 479},       {-1000000, -1000000, 1000000, 999999},
        {1234, Min, -5678, Max},     {Min, 0, Max, 0},         {0, Min + 1, 0, Max},
    };
    for (const auto& c : cases) {
        GuardedPicture pic, expected;
        drawLine(pic.picture(), c[0], c[1], c[2], c[3], 255, 255, 255);
        closedFormLine(expected.picture(), c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(pic.samePicture(expected)) << c[0] << "," << c[1] << " - " << c[2] << "," << c[3];
        EXPECT_TRUE(pic.guardsIntact());
    }
    // A few of them do cross the picture.
    GuardedPicture pic;
    drawLine(pic.picture(), Min, Min, Max, Max, 255, 255, 255);
    EXPECT_EQ(pic.litPixels().size(), 480u);
    pic.clear();
    drawLine(pic.picture(), Min, 0, Max, 0, 255, 255, 255);
    EXPECT_EQ(pic.litPixels().size(), 640u);
}

// Walking the off-screen steps of such lines would take seconds each.
TEST(LinesDrawLine, FarOffEndsCostOnlyTheirVisiblePart) {
    GuardedPicture pic;
    SplitMix random{99};
    const auto start = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < 4000; ++i) {
        const auto far = [&] { return random.any32(); };
        const auto near = [&] { return random.range(-100, 740); };
        if (i % 2)
            drawLine(pic.picture(), far(), far(), far(), far(), 255, 0, 0);
        else
            drawLine(pic.picture(), near(), near(), far(), far(), 0, 255, 0);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(seconds, 1.0);
    EXPECT_TRUE(pic.guardsIntact());
    EXPECT_GT(pic.litPixels().size(), 1000u);
}

// --- closed curves ---

struct Point64 {
    int64_t x, y;
};

// The same walk from the closed-form start values, in 64 bits.
void referenceSpan(const std::vector<Point64>& ring, size_t s, Point64 out[9]) {
    const size_t n = ring.size();
    const Point64 p0 = ring[(s + n - 1) % n], p1 = ring[s], p2 = ring[(s + 1) % n], p3 = ring[(s + 2) % n];
    const auto walk = [&](int64_t a, int64_t b, int64_t c, int64_t d, int64_t Point64::*field) {
        int64_t d1 = 4096 * (c - a), d2 = 1024 * (2 * a - 5 * b + 4 * c - d),
                d3 = 492 * (d - 3 * c + 3 * b - a);
        int64_t pos = b * 65536;
        out[0].*field = pos >> 16;
        for (int32_t i = 0; i < 8; ++i) {
            pos += d1;
            d1 += d2;
            d2 += d3;
            out[i + 1].*field = (i == 7 ? c : pos >> 16);
        }
    };
    walk(p0.x, p1.x, p2.x, p3.x, &Point64::x);
    walk(p0.y, p1.y, p2.y, p3.y, &Point64::y);
}

std::vector<int32_t> flatten(const std::vector<Point64>& ring) {
    std::vector<int32_t> values;
    for (const Point64& p : ring) {
        values.push_back(int32_t(p.x));
        values.push_back(int32_t(p.y));
    }
    return values;
}

// A ring of 8 points around a circle, jittered, smooth enough that the 32-bit walk cannot overflow.
std::vector<Point64> smoothRing(SplitMix& random) {
    static const int32_t circle[8][2] = {{0, 50},   {15, 15}, {50, 0},   {85, 15},
                                         {100, 50}, {85, 85}, {50, 100}, {15, 85}};
    for (;;) {
        std::vector<Point64> ring;
        const int32_t cx = random.range(0, 500), cy = random.range(0, 350), scale = random.range(1, 3);
        for (const auto& c : circle)
            ring.push_back(
                {cx + scale * c[0] + random.range(-6, 6), cy + scale * c[1] + random.range(-6, 6)});
        bool smooth = true;
        for (size_t s = 0; s < 8; ++s) {
            const Point64 a = ring[(s + 7) % 8], b = ring[s], c = ring[(s + 1) % 8], d = ring[(s + 2) % 8];
            smooth = smooth && std::abs(d.x - 3 * c.x + 3 * b.x - a.x) < 133 &&
                     std::abs(d.y - 3 * c.y + 3 * b.y - a.y) < 133;
        }
        if (smooth) return ring;
    }
}

TEST(LinesClosedSpline, NoCountDrawsNothing) {
    const int32_t points[8] = {10, 10, 20, 10, 20, 20, 10, 20};
    GuardedPicture pic, black;
    drawClosedSpline(pic.picture(), points, 0, 100, 100);
    drawClosedSpline(pic.picture(), points, -4, 100, 100);
    EXPECT_TRUE(pic.samePicture(black));
}

TEST(LinesClosedSpline, FourEqualPointsDrawOnePixel) {
    const int32_t points[8] = {100, 200, 100, 200, 100, 200, 100, 200};
    for (uint32_t s = 0; s < 4; ++s) {
        SplineSpan span;
        closedSplineSpan(points, 4, s, span);
        for (int32_t i = 0; i < 9; ++i) {  // 8 lines of length zero
            EXPECT_EQ(span.x[i], 100);
            EXPECT_EQ(span.y[i], 200);
        }
    }
    GuardedPicture pic;
    drawClosedSpline(pic.picture(), points, 8, 5, 7);
    EXPECT_EQ(pic.litPixels(), (Pixels{{105, 207}}));
    const uint8_t* p = pic.picture() + (207 * 640 + 105) * 3;
    EXPECT_TRUE(p[0] == 255 && p[1] == 255 && p[2] == 255);
}

// The walk from the 32-bit start values agrees with the closed-form one in 64 bits, span by span and
// in the drawn picture, and every span starts on P1 and ends on P2.
TEST(LinesClosedSpline, SmoothRingsMatchTheClosedFormWalk) {
    SplitMix random{31};
    for (int32_t trial = 0; trial < 300; ++trial) {
        const std::vector<Point64> ring = smoothRing(random);
        const std::vector<int32_t> points = flatten(ring);
        for (uint32_t s = 0; s < 8; ++s) {
            SplineSpan span;
            Point64 expected[9];
            closedSplineSpan(points.data(), 8, s, span);
            referenceSpan(ring, s, expected);
            EXPECT_EQ(span.x[0], ring[s].x);
            EXPECT_EQ(span.y[0], ring[s].y);
            EXPECT_EQ(span.x[8], ring[(s + 1) % 8].x);
            EXPECT_EQ(span.y[8], ring[(s + 1) % 8].y);
            for (int32_t i = 0; i < 9; ++i) {
                ASSERT_EQ(span.x[i], expected[i].x) << "trial " << trial << " span " << s << " step " << i;
                ASSERT_EQ(span.y[i], expected[i].y) << "trial " << trial << " span " << s << " step " << i;
            }
        }
        if (trial % 30 != 0) continue;
        const int32_t ox = random.range(-40, 40), oy = random.range(-40, 40);
        GuardedPicture pic, expected;
        drawClosedSpline(pic.picture(), points.data(), 16, ox, oy);
        for (size_t s = 0; s < 8; ++s) {
            Point64 steps[9];
            referenceSpan(ring, s, steps);
            for (int32_t i = 0; i < 8; ++i)
                referenceLine(expected.picture(), steps[i].x + ox, steps[i].y + oy, steps[i + 1].x + ox,
                              steps[i + 1].y + oy, 255, 255, 255);
        }
        EXPECT_TRUE(pic.samePicture(expected)) << "trial " << trial;
        for (const Point64& p : ring) {  // the curve passes through every control point
            const int64_t x = p.x + ox, y = p.y + oy;
            if (x >= 0 && x < PictureWidth && y >= 0 && y < PictureHeight) {
                EXPECT_EQ(pic.picture()[(size_t(y) * PictureWidth + size_t(x)) * 3], 255);
            }
        }
    }
}

// Rings far from smooth or far from the picture: the walk wraps at 32 bits, and nothing is written
// outside the picture.
TEST(LinesClosedSpline, AnyRingStaysInsideThePicture) {
    const int32_t wild[] = {Min, Max, Max, Min, 0, 0, Max, Max, Min, Min, 30000, -30000, 320, 240};
    GuardedPicture pic;
    drawClosedSpline(pic.picture(), wild, 14, 0, 0);
    drawClosedSpline(pic.picture(), wild, 14, Max, Min);
    drawClosedSpline(pic.picture(), wild, 13, 300, 200);
    const int32_t spiky[] = {0, 0, 600, 0, 0, 400, 600, 400};
    drawClosedSpline(pic.picture(), spiky, 8, 10, 10);
    EXPECT_TRUE(pic.guardsIntact());
    EXPECT_FALSE(pic.litPixels().empty());
}

}  // namespace

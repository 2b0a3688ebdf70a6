// Whole-picture operations: the byte rules, the tinted copy, the wave, the relief map, highlight
// bars, the random grey fill and picture files.
#include "raster/picture_ops.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "fixmath/random.h"
#include "fixmath/trig.h"
#include "shell/screen.h"
#include "shell/threads/band_threads.h"
#include "tests/support/test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes past the end of a buffer that no operation may touch.
constexpr size_t Guard = 4096;
// The value is neither 0 nor 255, so a stray write of black or full white into the guard changes
// it and is noticed.
constexpr uint8_t GuardByte = 0xA5;

// `size` random bytes followed by the guard.
Bytes randomBytes(uint64_t seed, size_t size = PictureBytes) {
    // The bytes depend on the seed alone, so a failing case repeats on every run. The result is
    // Guard bytes longer than `size`; a caller that wants just the random part has to cut the tail
    // off.
    SplitMix random{seed};
    Bytes bytes(size + Guard, GuardByte);
    for (size_t i = 0; i < size; ++i) bytes[i] = uint8_t(random.next());
    return bytes;
}

// Index of the first differing byte of two equally long buffers, -1 if they are equal.
int64_t firstMismatch(const Bytes& a, const Bytes& b) {
    // The lengths are compared first because std::mismatch walks b for as long as a lasts and
    // would read past a shorter b. -2 cannot be mistaken for an index or for the -1 of equal
    // buffers.
    if (a.size() != b.size()) return -2;
    const auto where = std::mismatch(a.begin(), a.end(), b.begin());
    return where.first == a.end() ? -1 : int64_t(where.first - a.begin());
}

// Only the bytes from `size` on are checked, so `size` must not exceed the length of the buffer.
bool guardIntact(const Bytes& bytes, size_t size) {
    return std::all_of(bytes.begin() + ptrdiff_t(size), bytes.end(),
                       [](uint8_t b) { return b == GuardByte; });
}

// Rows are packed with no padding and row 0 is the bottom one, so pixel (1, 1) starts at byte (640
// + 1) * 3 = 1923. Nothing is clipped here: callers must pass coordinates inside the picture,
// since a negative one would turn into a huge offset.
size_t pixelByte(int32_t x, int32_t y) { return (size_t(y) * PictureWidth + size_t(x)) * 3; }

// One step takes 8 from every byte and stops at 0: 9 becomes 1, while 7 becomes 0 and does not
// wrap to 255.
TEST(PictureBytes, FadeStep) {
    const struct {
        uint8_t v, expected;
    } cases[] = {{0, 0}, {1, 0}, {7, 0}, {8, 0}, {9, 1}, {128, 120}, {254, 246}, {255, 247}};
    constexpr size_t n = std::size(cases);
    // Both buffers start as guard bytes and only the picture part is filled, so the one comparison
    // below also proves that the tail was left alone.
    Bytes picture(PictureBytes + Guard, GuardByte), expected = picture;
    for (size_t i = 0; i < PictureBytes; ++i) {
        picture[i] = cases[i % n].v;
        expected[i] = cases[i % n].expected;
    }
    fadeStep(picture.data());
    EXPECT_EQ(firstMismatch(picture, expected), -1);
    // 31 more steps: 255 needs all 32 to reach black.
    for (int32_t step = 1; step < 31; ++step) fadeStep(picture.data());
    // Byte n - 1 started at 255 and has now had 31 steps in all, the one before the loop and 30 in
    // it: 255 - 31 * 8 = 7. The next step has to clamp this rest to 0.
    EXPECT_EQ(picture[n - 1], 7);
    fadeStep(picture.data());
    EXPECT_TRUE(
        std::all_of(picture.begin(), picture.begin() + PictureBytes, [](uint8_t b) { return b == 0; }));
}

TEST(PictureBytes, BlendToward) {
    // The table follows dst + ((src - dst) >> 6) with the shift rounding down, so the two
    // directions differ. Going up, a gap below 64 adds nothing: 0 toward 63 stays 0. Going down,
    // any gap takes off at least 1: 64 toward 0 gives 63, and 200 toward 0 gives 200 - 4 = 196, as
    // -200 / 64 = -3.125 rounds to -4.
    const struct {
        uint8_t dst, src, expected;
    } cases[] = {
        {0, 255, 3}, {255, 0, 251},   {100, 100, 100}, {0, 63, 0},
        {0, 64, 1},  {254, 255, 254}, {200, 0, 196},   {64, 0, 63},
    };
    constexpr size_t n = std::size(cases);
    Bytes dst(PictureBytes + Guard, GuardByte), src = dst, expected = dst;
    for (size_t i = 0; i < PictureBytes; ++i) {
        dst[i] = cases[i % n].dst;
        src[i] = cases[i % n].src;
        expected[i] = cases[i % n].expected;
    }
    // The source must come through unchanged, so a copy is kept to compare it with, guard
    // included.
    const Bytes srcBefore = src;
    blendToward(dst.data(), src.data());
    EXPECT_EQ(firstMismatch(dst, expected), -1);
    EXPECT_EQ(firstMismatch(src, srcBefore), -1);
}

TEST(PictureBytes, CopyPictureCopiesExactlyOnePicture) {
    const Bytes src = randomBytes(1);
    Bytes dst(PictureBytes + Guard, GuardByte);
    copyPicture(dst.data(), src.data());
    EXPECT_EQ(firstMismatch(dst, src), -1);  // the guards are equal too: nothing past the picture
}

// ---- tintedCopy ----

TEST(TintedCopy, PixelRule) {
    // c mixes blue with red, d scales the distance from 128 and e scales the result, each in
    // 128ths and rounded down in that order. First case, 255 with d = 64 and e = 96: 127 * 64 >> 7
    // = 63, plus 128 is 191, and 191 * 96 >> 7 = 143. For c = 256 red becomes (30 * -128 + 10 *
    // 256) >> 7 = -10, which is stored as 246.
    const struct {
        const char* what;
        int32_t c, d, e;
        uint8_t in[3], out[3];  // blue, green, red
    } cases[] = {
        {"contrast 1/2, brightness 3/4", 0, 64, 96, {255, 255, 255}, {143, 143, 143}},
        {"contrast 1/2 pulls toward grey", 0, 64, 128, {0, 128, 255}, {64, 128, 191}},
        {"c = 128 swaps red and blue", 128, 128, 128, {10, 20, 30}, {30, 20, 10}},
        {"c = 64 averages red and blue", 64, 128, 128, {10, 20, 30}, {20, 20, 20}},
        {"c = 1 mixes a little, rounding down", 1, 128, 128, {255, 0, 0}, {253, 0, 1}},
        {"shifts of negative values round down", 0, 3, 128, {1, 1, 1}, {125, 125, 125}},
        {"no contrast leaves grey", 0, 0, 128, {10, 200, 30}, {128, 128, 128}},
        {"brightness 0 is black", 0, 128, 0, {10, 200, 30}, {0, 0, 0}},
        {"brightness 1/2", 0, 128, 64, {10, 200, 31}, {5, 100, 15}},
        {"results are kept modulo 256", 0, 128, 255, {255, 255, 255}, {252, 252, 252}},
        {"c = 256 extrapolates past the swap", 256, 128, 128, {10, 20, 30}, {50, 20, 246}},
        {"c = -128 extrapolates the other way", -128, 128, 128, {10, 20, 30}, {246, 20, 50}},
    };
    for (const auto& c : cases) {
        Bytes dst(PictureBytes, 0);
        // A source of 1 x 1 pixel placed at (0, 0) lands in the first three bytes of the picture,
        // so each case tests the colour rule without any placement.
        tintedCopy(dst.data(), c.in, 1, 1, 0, 0, c.c, c.d, c.e);
        EXPECT_EQ(dst[0], c.out[0]) << c.what;
        EXPECT_EQ(dst[1], c.out[1]) << c.what;
        EXPECT_EQ(dst[2], c.out[2]) << c.what;
    }
}

TEST(TintedCopy, IdentityAndSwapForEveryBluePairedWithEveryRed) {
    // 256 x 256 source pixels: blue = column, red = row, green from both.
    constexpr int32_t Side = 256;
    Bytes src(size_t(Side) * Side * 3);
    for (int32_t r = 0; r < Side; ++r)
        for (int32_t b = 0; b < Side; ++b) {
            uint8_t* px = &src[(size_t(r) * Side + size_t(b)) * 3];
            px[0] = uint8_t(b);
            // Green wraps modulo 256. As 3 * r is a multiple of 256 only for r = 0, green differs
            // from blue in every other row, and a mix-up of the two channels would show.
            px[1] = uint8_t(b + 3 * r);
            px[2] = uint8_t(r);
        }
    Bytes dst(PictureBytes, 0);
    tintedCopy(dst.data(), src.data(), Side, Side, 0, 0, 0, 128, 128);
    // The swapped copy covers x 300 to 555 and y 200 to 455, which is inside the picture and clear
    // of the first copy in columns 0 to 255, so both results can be checked from one buffer.
    tintedCopy(dst.data(), src.data(), Side, Side, 300, 200, 128, 128, 128);
    // Wrong pixels are counted and checked once, so a broken rule gives one failure and not up to
    // 131072 of them.
    int32_t wrong = 0;
    for (int32_t y = 0; y < Side; ++y)
        for (int32_t x = 0; x < Side; ++x) {
            const uint8_t* in = &src[(size_t(y) * Side + size_t(x)) * 3];
            const uint8_t* kept = &dst[pixelByte(x, y)];
            const uint8_t* swapped = &dst[pixelByte(300 + x, 200 + y)];
            wrong += kept[0] != in[0] || kept[1] != in[1] || kept[2] != in[2];
            wrong += swapped[0] != in[2] || swapped[1] != in[1] || swapped[2] != in[0];
        }
    EXPECT_EQ(wrong, 0);
}

// The tint of one channel value taken straight from the rule, in 64 bits, kept modulo 256.
uint8_t tintReference(int64_t own, int64_t other, int64_t c, int64_t d, int64_t e) {
    // The weights sum to 128 for every c, so c outside 0 to 128 extrapolates and `mixed` may be
    // negative or above 255. It is not clamped here; only the final cast cuts it to a byte.
    const int64_t mixed = (own * (128 - c) + other * c) >> 7;
    return uint8_t((((((mixed - 128) * d) >> 7) + 128) * e) >> 7);
}

TEST(TintedCopy, MatchesTheRuleOnARandomPicture) {
    const Bytes src = randomBytes(8);
    // The last four cases leave the range 0 to 128 on purpose. With d = 200, a 255 gives 127 * 200
    // >> 7 = 198, plus 128 is 326, stored as 326 - 256 = 70.
    const struct {
        int32_t c, d, e;
    } cases[] = {{0, 128, 128},   {17, 99, 128},   {64, 64, 96},  {100, 128, 40},
                 {128, 1, 128},   {127, 128, 127}, {3, 0, 77},    {0, 200, 128},
                 {129, 128, 128}, {-1, 128, 128},  {300, 50, 250}};
    for (const auto& c : cases) {
        Bytes dst(PictureBytes + Guard, GuardByte), expected = dst;
        for (size_t k = 0; k < PicturePixels; ++k) {
            const uint8_t* in = &src[k * 3];
            expected[k * 3] = tintReference(in[0], in[2], c.c, c.d, c.e);
            // Green has no partner to mix with. Passing it as both own and other value, with c =
            // 0, leaves only contrast and brightness to act on it.
            expected[k * 3 + 1] = tintReference(in[1], in[1], 0, c.d, c.e);
            expected[k * 3 + 2] = tintReference(in[2], in[0], c.c, c.d, c.e);
        }
        tintedCopy(dst.data(), src.data(), PictureWidth, PictureHeight, 0, 0, c.c, c.d, c.e);
        EXPECT_EQ(firstMismatch(dst, expected), -1) << "c " << c.c << " d " << c.d << " e " << c.e;
    }
}

TEST(TintedCopy, PlacementAndClipping) {
    const struct {
        int32_t w, h, x, y;
    } cases[] = {
        {3, 2, 5, 7},                  // inside
        {4, 3, 638, 478},              // over the right and top edges
        {4, 3, -2, -1},                // over the left and bottom edges
        {640, 480, 0, 0},              // the whole picture
        {5, 2, 640, 10},               // right of the picture
        {5, 2, -5, 10},                // left of the picture
        {5, 2, 10, -2},                // below the picture
        {4, 4, INT32_MAX, INT32_MAX},  // far away: no overflow
        {4, 4, INT32_MIN, INT32_MIN},
        {0, 5, 10, 10},
    };
    for (const auto& c : cases) {
        const size_t srcBytes = size_t(c.w) * size_t(c.h) * 3;
        // The empty 0 x 5 source still gets the guard bytes, so src.data() points at real memory
        // even when there is no pixel to copy.
        const Bytes src = randomBytes(uint64_t(c.w * 31 + c.h), srcBytes);
        Bytes expected(PictureBytes + Guard, GuardByte);
        for (int64_t sy = 0; sy < c.h; ++sy)
            for (int64_t sx = 0; sx < c.w; ++sx) {
                // The sum is taken in 64 bits because INT32_MAX + 1 does not fit in 32. For the 4
                // x 3 source at (-2, -1), source columns 2 and 3 and rows 1 and 2 are what remains
                // inside.
                const int64_t x = c.x + sx, y = c.y + sy;
                // The test has to come before pixelByte, which takes 32-bit coordinates and does
                // not check them.
                if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureHeight) continue;
                for (size_t b = 0; b < 3; ++b)
                    expected[pixelByte(int32_t(x), int32_t(y)) + b] = src[size_t(sy * c.w + sx) * 3 + b];
            }
        // On one thread, and in bands on three: fewer rows than bands for the small ones.
        for (int32_t threads : {1, 3}) {
            useBandThreads(threads);
            // A fresh buffer for each thread count keeps the second run from passing on pixels the
            // first one drew. Everything outside the clipped rectangle must still hold the guard
            // value.
            Bytes drawn(PictureBytes + Guard, GuardByte);
            tintedCopy(drawn.data(), src.data(), c.w, c.h, c.x, c.y, 0, 128, 128);
            EXPECT_EQ(firstMismatch(drawn, expected), -1)
                << c.w << "x" << c.h << " at " << c.x << "," << c.y << ", " << threads << " threads";
        }
    }
    // The thread count is set apart from the drawing calls and would outlast this test, so it goes
    // back to one. A failed EXPECT does not leave the loop early, so this line is still reached.
    useBandThreads(1);
}

// ---- waveWarp ----

// The wave-in taken pixel by pixel.
Bytes waveReference(const Bytes& src, int32_t amplitude, int32_t phase) {
    Bytes dst(PictureBytes + Guard, GuardByte);
    for (int32_t i = 0; i < PictureHeight; ++i)
        for (int32_t j = 0; j < PictureWidth; ++j) {
            // The product is formed before the shift. A sine of 65536 at amplitude 256 gives 2^24
            // >> 21 = 8 pixels, and at 4096 it gives 128. A turn has 1024 angle units, and one
            // step in j or i adds 2 of them, so the wave repeats every 512 pixels along a row.
            const int32_t s = int32_t(int64_t(sin1024(4 * phase + 2 * i + 2 * j)) * amplitude >> 21);
            // The same shift goes to both coordinates, so pixels move along the diagonal. Each is
            // clamped by itself, which repeats the edge pixels where the source would lie outside
            // the picture.
            const int32_t sx = std::clamp(j + s, 0, PictureWidth - 1),
                          sy = std::clamp(i + s, 0, PictureHeight - 1);
            for (size_t b = 0; b < 3; ++b) dst[pixelByte(j, i) + b] = src[pixelByte(sx, sy) + b];
        }
    return dst;
}

TEST(WaveWarp, AmplitudeZeroIsACopy) {
    const Bytes src = randomBytes(2);
    // With amplitude 0 the shift is 0 at every angle, so the phase must make no difference.
    for (int32_t phase : {0, 77, 255}) {
        Bytes dst(PictureBytes + Guard, GuardByte);
        waveWarp(dst.data(), src.data(), 0, phase);
        EXPECT_EQ(firstMismatch(dst, src), -1) << "phase " << phase;
    }
}

// On one thread, and in bands on three and on seven, which split the 480 rows unevenly.
TEST(WaveWarp, MatchesThePixelRule) {
    const Bytes src = randomBytes(3);
    // Amplitudes 31 and 32 sit on either side of a rounding step: 65536 * 32 >> 21 is exactly 1,
    // while 31 gives 0 at the crest and -1 at the trough. Negative amplitudes turn the wave over,
    // and the large ones move pixels far enough to clamp wide borders.
    const struct {
        int32_t amplitude, phase;
    } cases[] = {{1, 0},     {31, 5},    {32, 64},   {100, 128}, {255, 200}, {256, 0},    {256, 64},
                 {256, 191}, {256, 255}, {-256, 33}, {4096, 17}, {2048, 99}, {-4096, 250}};
    for (int32_t threads : {1, 3, 7}) {
        // The rows a band writes may read source rows of another band, up to 128 away at amplitude
        // 4096, so the result must not depend on where the bands are cut.
        useBandThreads(threads);
        for (const auto& c : cases) {
            Bytes dst(PictureBytes + Guard, GuardByte);
            waveWarp(dst.data(), src.data(), c.amplitude, c.phase);
            EXPECT_EQ(firstMismatch(dst, waveReference(src, c.amplitude, c.phase)), -1)
                << "amplitude " << c.amplitude << " phase " << c.phase << ", " << threads << " threads";
        }
    }
    useBandThreads(1);
}

// Each pixel of the coordinate picture holds its own x in 10 bits and y in 9 bits.
Bytes coordinatePicture() {
    Bytes picture(PictureBytes + Guard, GuardByte);
    for (int32_t y = 0; y < PictureHeight; ++y)
        for (int32_t x = 0; x < PictureWidth; ++x) {
            // Blue takes the low 8 bits of x; green takes the high 2 bits of x and, above them,
            // the low 6 bits of y; red takes the high 3 bits of y. Pixel (639, 479) becomes 127,
            // 126, 7.
            uint8_t* px = &picture[pixelByte(x, y)];
            px[0] = uint8_t(x);
            px[1] = uint8_t((x >> 8) | ((y & 63) << 2));
            px[2] = uint8_t(y >> 6);
        }
    return picture;
}
// Undoes the packing of coordinatePicture: 127 | ((126 & 3) << 8) = 639, and for y below, (126 >>
// 2) | (7 << 6) = 479. This works only on pixels moved whole, since a blend of two would decode to
// some unrelated place.
int32_t sourceX(const uint8_t* px) { return px[0] | ((px[1] & 3) << 8); }
int32_t sourceY(const uint8_t* px) { return (px[1] >> 2) | (px[2] << 6); }

TEST(WaveWarp, FullAmplitudeMovesAtMostEightPixelsAlongTheDiagonal) {
    const Bytes src = coordinatePicture();
    for (int32_t phase : {0, 64, 100, 192, 255}) {
        Bytes dst(PictureBytes + Guard, GuardByte);
        waveWarp(dst.data(), src.data(), 256, phase);
        int32_t largest = 0, offDiagonal = 0;
        // The border of 8 pixels is left out because clamping there may change x and y by
        // different amounts. Inside it no source coordinate is clamped, so dx and dy must both
        // equal the shift.
        for (int32_t i = 8; i < PictureHeight - 8; ++i)
            for (int32_t j = 8; j < PictureWidth - 8; ++j) {
                const uint8_t* px = &dst[pixelByte(j, i)];
                const int32_t dx = sourceX(px) - j, dy = sourceY(px) - i;
                offDiagonal += dx != dy;
                largest = std::max(largest, std::abs(dx));
            }
        EXPECT_EQ(offDiagonal, 0) << "phase " << phase;
        // The angles inside the border span more than two turns, so each phase meets a crest or
        // trough and the largest move must be exactly 8, not merely at most 8.
        EXPECT_EQ(largest, 8) << "phase " << phase;
    }
    // Single pixels at the crest (s = 8) and the trough (s = -8), and the clamping at the edges.
    const struct {
        // The angle is 4 * phase + 2 * i + 2 * j, with crests at 256 and every 1024 after it. For
        // phase 1 at (638, 0) that is 4 + 1276 = 1280, a crest, so the source would be (646, 8)
        // and x is held at 639.
        int32_t amplitude, phase, j, i, sx, sy;
    } cases[] = {
        {256, 64, 0, 0, 8, 8},          // angle 256
        {256, 92, 100, 100, 92, 92},    // angle 768
        {256, 1, 638, 0, 639, 8},       // angle 1280: x clamps at the right edge
        {256, 208, 1, 479, 0, 471},     // angle 1792: x clamps at the left edge
        {256, 17, 639, 479, 639, 479},  // both clamp at the top right
        {1, 192, 5, 5, 4, 4},           // -65536 * 1 >> 21 rounds down to -1
    };
    for (const auto& c : cases) {
        Bytes dst(PictureBytes + Guard, GuardByte);
        waveWarp(dst.data(), src.data(), c.amplitude, c.phase);
        const uint8_t* px = &dst[pixelByte(c.j, c.i)];
        EXPECT_EQ(sourceX(px), c.sx) << c.j << "," << c.i << " phase " << c.phase;
        EXPECT_EQ(sourceY(px), c.sy) << c.j << "," << c.i << " phase " << c.phase;
    }
}

// ---- reliefMap ----

TEST(ReliefMap, UniformBlueGives0x88FromPixel641) {
    Bytes frame = randomBytes(4);
    // Only blue is made uniform. The random green and red would disturb the result if the relief
    // read either of them.
    for (size_t k = 0; k < PicturePixels; ++k) frame[k * 3] = 77;  // green and red stay random
    Bytes map(PicturePixels + Guard, 0x5A);
    reliefMap(map.data(), frame.data());
    int32_t wrong = 0;
    // Pixel 641 is (1, 1), the first one written; the entries before it, the bottom row and the
    // first pixel of the next, must keep what the caller had in them. On level ground both halves
    // are 8, hence 0x88.
    for (size_t k = 0; k < PicturePixels; ++k) wrong += map[k] != (k <= 640 ? 0x5A : 0x88);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(std::all_of(map.begin() + PicturePixels, map.end(), [](uint8_t b) { return b == 0x5A; }));
}

TEST(ReliefMap, StepsToTheLeftAndBelow) {
    // With dx = left - here + 8 and dy = below - here + 8, the entry is the low byte of dx | (dy *
    // 16). The halves are joined by OR, not added: for left 68 and here 77, dx is -1, and 255 |
    // 0x80 gives 0xFF where a sum would give 0x7F.
    const struct {
        int32_t x, y;  // the pixel whose entry is checked
        uint8_t left, below, here;
        uint8_t expected;
    } cases[] = {
        {5, 5, 77, 77, 77, 0x88},
        {5, 5, 84, 77, 77, 0x8F},      // +7 to the left: the largest step that fits four bits
        {5, 5, 85, 77, 77, 0x90},      // +8: dx = 16 carries into the upper half
        {5, 5, 69, 77, 77, 0x80},      // -8: dx = 0
        {5, 5, 68, 77, 77, 0xFF},      // -9: dx = 255 fills both halves
        {5, 5, 77, 84, 77, 0xF8},      // +7 below: dy = 15
        {5, 5, 77, 85, 77, 0x08},      // +8 below: dy = 16 leaves the byte
        {5, 5, 77, 68, 77, 0xF8},      // -9 below: dy = -1
        {5, 5, 255, 0, 0, 0x87},       // dx = 263 wraps to 7
        {5, 5, 0, 0, 255, 0x99},       // dx = -247 wraps to 9, dy * 16 = -3952 leaves 0x90
        {0, 3, 85, 77, 77, 0x90},      // column 0: the left neighbour is the last pixel of the row below
        {639, 479, 85, 77, 77, 0x90},  // the last pixel
        {1, 1, 85, 77, 77, 0x90},      // the first pixel written
    };
    for (const auto& c : cases) {
        Bytes frame(PictureBytes, 0);
        for (size_t k = 0; k < PicturePixels; ++k) frame[k * 3] = c.here;
        const size_t k = size_t(c.y) * PictureWidth + size_t(c.x);
        // The neighbours are found by buffer index alone, so for (0, 3), k = 1920, the left one is
        // pixel 1919, which is (639, 2). Every case has k of at least 641, so k - PictureWidth
        // cannot go below zero.
        frame[(k - 1) * 3] = c.left;
        frame[(k - PictureWidth) * 3] = c.below;
        Bytes map(PicturePixels, 0);
        reliefMap(map.data(), frame.data());
        EXPECT_EQ(int(map[k]), int(c.expected)) << "pixel " << c.x << "," << c.y << " left " << int(c.left)
                                                << " below " << int(c.below) << " here " << int(c.here);
    }
}

// ---- highlightBar ----

TEST(HighlightBar, RectangleAndClipping) {
    // The bar starts at cx - w / 2 and is w wide, likewise in y, and is then clipped. Size 6 x 4
    // at (638, 479) would cover x 635 to 640 and y 477 to 480, so one column and one row are cut
    // off. Cases with four zeros paint nothing.
    const struct {
        int32_t w, h, cx, cy;
        int32_t x0, y0, x1, y1;  // the painted pixels, x0 <= x < x1, y0 <= y < y1
    } cases[] = {
        {4, 2, 10, 10, 8, 9, 12, 11},
        {5, 3, 10, 10, 8, 9, 13, 12},  // odd sizes: the centre rounds toward the low side
        {1, 1, 300, 200, 300, 200, 301, 201},
        {4, 2, 0, 0, 0, 0, 2, 1},              // over the left and bottom edges: nothing wraps to row 479
        {6, 4, 638, 479, 635, 477, 640, 480},  // over the right and top edges
        {640, 480, 320, 240, 0, 0, 640, 480},
        {4, 2, 700, 10, 0, 0, 0, 0},  // off the picture
        {4, 2, -10, 10, 0, 0, 0, 0},
        {4, 2, 10, 490, 0, 0, 0, 0},
        {0, 5, 10, 10, 0, 0, 0, 0},
        {-4, 2, 10, 10, 0, 0, 0, 0},
        {4, 4, INT32_MAX, INT32_MIN, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // The map starts at 0 in the picture part because the bar paints only over lower
        // priorities: a guard value of 165 there would beat priority 9 and keep the bar from
        // painting at all.
        Bytes frame(PictureBytes + Guard, GuardByte), map(PicturePixels + Guard, 0);
        for (size_t k = PicturePixels; k < map.size(); ++k) map[k] = GuardByte;
        Bytes frameExpected = frame, mapExpected = map;
        for (int32_t y = c.y0; y < c.y1; ++y)
            for (int32_t x = c.x0; x < c.x1; ++x) {
                const size_t k = size_t(y) * PictureWidth + size_t(x);
                mapExpected[k] = 9;
                frameExpected[k * 3] = 1;
                frameExpected[k * 3 + 1] = 2;
                frameExpected[k * 3 + 2] = 3;
            }
        highlightBar(frame.data(), map.data(), c.w, c.h, c.cx, c.cy, 9, 1, 2, 3);
        EXPECT_EQ(firstMismatch(map, mapExpected), -1) << c.w << "x" << c.h << " at " << c.cx << "," << c.cy;
        EXPECT_EQ(firstMismatch(frame, frameExpected), -1)
            << c.w << "x" << c.h << " at " << c.cx << "," << c.cy;
    }
}

TEST(HighlightBar, PaintsOnlyWhereItsPriorityIsHigher) {
    // The comparison is strict, so equal priorities leave the pixel alone, and it is unsigned:
    // read as signed bytes, 127 against 128 and 200 against 255 would come out differently.
    const struct {
        uint8_t held, p;
        bool paints;
    } cases[] = {
        {255, 255, false}, {0, 0, false},    {10, 11, true},    {11, 10, false},
        {200, 255, true},  {127, 128, true}, {128, 127, false}, {0, 1, true},
    };
    for (const auto& c : cases) {
        // The starting grey of 40 matches none of the bar's colours 1, 2 and 3, so a painted pixel
        // can be told from one left alone.
        Bytes frame(PictureBytes, 40), map(PicturePixels, c.held);
        highlightBar(frame.data(), map.data(), 3, 3, 50, 50, c.p, 1, 2, 3);
        const size_t k = 50 * PictureWidth + 50;
        EXPECT_EQ(map[k], c.paints ? c.p : c.held) << int(c.held) << " " << int(c.p);
        EXPECT_EQ(frame[k * 3], c.paints ? 1 : 40) << int(c.held) << " " << int(c.p);
        EXPECT_EQ(frame[k * 3 + 2], c.paints ? 3 : 40) << int(c.held) << " " << int(c.p);
    }
}

// Bars have to be drawn from the highest priority down, or with the map deciding, the overlap at x
// 103 and 104 goes to whichever bar outranks the other. Here the later bar of priority 5 only gets
// the columns from 105 on.
TEST(HighlightBar, FirstOfDecreasingPrioritiesWinsTheOverlap) {
    Bytes frame(PictureBytes, 0), map(PicturePixels, 0);
    highlightBar(frame.data(), map.data(), 10, 2, 100, 100, 9, 255, 0, 0);  // x 95..104, y 99..100
    highlightBar(frame.data(), map.data(), 10, 2, 108, 100, 5, 0, 0, 255);  // x 103..112
    highlightBar(frame.data(), map.data(), 10, 2, 100, 100, 9, 0, 255, 0);  // same priority again
    const struct {
        int32_t x;
        uint8_t blue, red, priority;
    } expected[] = {{94, 0, 0, 0},    {95, 255, 0, 9},  {103, 255, 0, 9}, {104, 255, 0, 9},
                    {105, 0, 255, 5}, {112, 0, 255, 5}, {113, 0, 0, 0}};
    for (const auto& e : expected)
        for (int32_t y : {99, 100}) {
            const size_t k = size_t(y) * PictureWidth + size_t(e.x);
            EXPECT_EQ(frame[k * 3], e.blue) << e.x << "," << y;
            // Only the third bar has green in it, so a zero here shows that the repeated priority
            // 9 painted nothing, neither over its equal nor over the background.
            EXPECT_EQ(frame[k * 3 + 1], 0) << e.x << "," << y;
            EXPECT_EQ(frame[k * 3 + 2], e.red) << e.x << "," << y;
            EXPECT_EQ(map[k], e.priority) << e.x << "," << y;
        }
}

// ---- randomGreyFill ----

TEST(RandomGreyFill, DrawsOneGeneratorByteAPixelInBufferOrder) {
    // The generator's first ten bytes 82, 19, 55, 95, 108, 176, 202, 30, 196, 71, modulo 3 and 7.
    const struct {
        int32_t m;
        uint8_t levels[10];
    } cases[] = {{3, {1, 1, 1, 2, 0, 2, 1, 0, 1, 2}}, {7, {5, 5, 6, 4, 3, 1, 6, 2, 0, 1}}};
    for (const auto& c : cases) {
        RandomState random{0, 0};
        Bytes picture(5 * 2 * 3 + Guard, GuardByte);
        randomGreyFill(picture.data(), 5, 2, c.m, random);  // rows of 15 bytes
        for (size_t k = 0; k < 10; ++k)
            for (size_t b = 0; b < 3; ++b)
                EXPECT_EQ(picture[k * 3 + b], c.levels[k]) << "m " << c.m << " pixel " << k;
        EXPECT_TRUE(guardIntact(picture, 30)) << "m " << c.m;
        EXPECT_EQ(random.counter, 10u) << "m " << c.m;
    }
}

TEST(RandomGreyFill, ModulusThreeGivesGreyLevelsZeroToTwo) {
    RandomState random{0x5A5A00, 31};
    Bytes picture = randomBytes(5);
    randomGreyFill(picture.data(), PictureWidth, PictureHeight, 3, random);
    size_t seen[3] = {}, wrong = 0;
    for (size_t k = 0; k < PicturePixels; ++k) {
        const uint8_t* px = &picture[k * 3];
        if (px[0] > 2 || px[1] != px[0] || px[2] != px[0]) {
            ++wrong;
            continue;
        }
        ++seen[px[0]];
    }
    EXPECT_EQ(wrong, 0u);
    for (size_t v = 0; v < 3; ++v) EXPECT_GT(seen[v], PicturePixels / 10) << "level " << v;
    EXPECT_TRUE(guardIntact(picture, PictureBytes));
}

// ---- loadPicture ----

// Runs a test inside a fresh temporary directory, the working directory the pictures are read from.
class LoadPicture : public ::testing::Test {
  protected:
    // The ASSERT macros leave only this function, not the test that called it, so after a failed
    // write the test goes on and reports the wrong picture as well.
    static void writeFile(const char* name, const Bytes& bytes) {
        std::FILE* file = std::fopen(name, "wb");
        ASSERT_NE(file, nullptr);
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
        std::fclose(file);
    }

  private:
    const WorkingFolder folder_{"vortane-pictures"};
};

// A BMP file of a w x h picture whose pixels are `pixels` (bottom row first unless topDown), its
// header's fields taken from the BmpFile.
struct BmpFile {
    int32_t width = 4, height = 2;
    uint16_t bits = 24;
    uint32_t compression = 0, offset = 54, infoSize = 40;
    bool topDown = false;
    const char* magic = "BM";
};
Bytes bmpBytes(const BmpFile& f, const Bytes& pixels) {
    Bytes file(f.offset, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) file[at + i] = uint8_t(v >> (8 * i));
    };
    file[0] = uint8_t(f.magic[0]);
    file[1] = uint8_t(f.magic[1]);
    put32(2, uint32_t(f.offset + pixels.size()));
    put32(10, f.offset);
    put32(14, f.infoSize);
    put32(18, uint32_t(f.width));
    put32(22, uint32_t(f.topDown ? -f.height : f.height));
    file[26] = 1;
    file[28] = uint8_t(f.bits);
    put32(30, f.compression);
    const size_t row = size_t(f.width) * 3;
    for (int32_t r = 0; r < f.height && size_t(r + 1) * row <= pixels.size(); ++r) {
        const int32_t from = f.topDown ? f.height - 1 - r : r;
        file.insert(file.end(), pixels.begin() + ptrdiff_t(size_t(from) * row),
                    pixels.begin() + ptrdiff_t(size_t(from + 1) * row));
    }
    return file;
}

TEST_F(LoadPicture, DrawsOnlyWhatItsHeaderSaysItCanAndSaysWhatIsWrong) {
    // A 4 x 2 picture: 24 pixel bytes.
    constexpr size_t Size = 4 * 2 * 3;
    const Bytes pixels = [] {
        Bytes p = randomBytes(3, Size);
        p.resize(Size);
        return p;
    }();
    auto changed = [](auto change) {
        BmpFile f;
        change(f);
        return f;
    };
    const struct {
        const char* what;
        Bytes file;      // empty: no file at all
        bool directory;  // a folder of the picture's name
        const char* problem;
    } cases[] = {
        {"a missing file", {}, false, nullptr},
        {"a folder", {}, true, "is not a plain file"},
        {"bottom-up", bmpBytes({}, pixels), false, nullptr},
        {"top-down, drawn upright", bmpBytes(changed([](BmpFile& f) { f.topDown = true; }), pixels), false,
         nullptr},
        {"pixels after a gap", bmpBytes(changed([](BmpFile& f) { f.offset = 70; }), pixels), false, nullptr},
        {"a longer file",
         [&] {
             Bytes f = bmpBytes({}, pixels);
             f.resize(f.size() + 40, 7);
             return f;
         }(),
         false, nullptr},
        {"not a BMP", bmpBytes(changed([](BmpFile& f) { f.magic = "PN"; }), pixels), false,
         "is not a BMP file"},
        {"32 bits a pixel", bmpBytes(changed([](BmpFile& f) { f.bits = 32; }), pixels), false,
         "is not a 24-bit picture"},
        {"compressed", bmpBytes(changed([](BmpFile& f) { f.compression = 1; }), pixels), false,
         "is compressed"},
        {"another size", bmpBytes(changed([](BmpFile& f) { f.width = 2, f.height = 4; }), pixels), false,
         "is not 640 x 480"},
        {"an old header", bmpBytes(changed([](BmpFile& f) { f.infoSize = 12; }), pixels), false,
         "header of an older kind"},
        {"pixels inside the header",
         [&] {
             Bytes f = bmpBytes({}, pixels);
             f[10] = 20;
             return f;
         }(),
         false, "pixels inside its header"},
        {"10 bytes", Bytes(10, 'B'), false, "is shorter than a BMP header"},
        {"short pixels",
         [&] {
             Bytes f = bmpBytes({}, pixels);
             f.resize(f.size() - 1);
             return f;
         }(),
         false, "is shorter than its pixels"},
    };
    char digit = '1';
    for (const auto& c : cases) {
        const char name[] = {digit, '.', 'b', 'm', 'p', '\0'};
        if (c.directory) std::filesystem::create_directory(name);
        if (!c.file.empty()) writeFile(name, c.file);
        Bytes picture(Size + Guard, GuardByte);  // the picture starts far from black
        const char* problem = loadPicture(picture.data(), 4, 2, digit);
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, nullptr) << c.what << ": " << problem;
        } else {
            ASSERT_NE(problem, nullptr) << c.what;
            EXPECT_NE(std::string(problem).find(c.problem), std::string::npos) << c.what << ": " << problem;
        }
        const bool drawn = !c.file.empty() && c.problem == nullptr;
        Bytes expected(Size + Guard, GuardByte);
        for (size_t i = 0; i < Size; ++i) expected[i] = drawn ? pixels[i] : 0;
        EXPECT_EQ(firstMismatch(picture, expected), -1) << c.what;
        ++digit;  // every case a file of its own: '1' .. '>'
    }
}

TEST_F(LoadPicture, AFifoIsRefusedNotWaitedOn) {
    ASSERT_EQ(mkfifo("5.bmp", 0600), 0);
    Bytes picture(16 * 3, GuardByte);
    const char* problem = loadPicture(picture.data(), 4, 4, '5');
    ASSERT_NE(problem, nullptr);
    EXPECT_STREQ(problem, "is not a plain file");
}

TEST_F(LoadPicture, WholePicturesByDigit) {
    Bytes first = randomBytes(6, PictureBytes), second = randomBytes(7, PictureBytes);
    first.resize(PictureBytes);
    second.resize(PictureBytes);
    BmpFile whole;
    whole.width = PictureWidth;
    whole.height = PictureHeight;
    writeFile("1.bmp", bmpBytes(whole, first));
    writeFile("2.bmp", bmpBytes(whole, second));
    for (const auto& [digit, pixels] : {std::pair{'2', &second}, std::pair{'1', &first}}) {
        Bytes picture(PictureBytes + Guard, GuardByte);
        EXPECT_EQ(loadPicture(picture.data(), PictureWidth, PictureHeight, digit), nullptr) << digit;
        Bytes expected(*pixels);
        expected.resize(PictureBytes + Guard, GuardByte);
        EXPECT_EQ(firstMismatch(picture, expected), -1) << digit;
    }
}

}  // namespace

// Tests of the noise engine: fade curve, 1-D and 2-D gradient noise, the stir, ripple noise and the
// blue noise picture.
#include "fixmath/noise.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <vector>

#include "fixmath/random.h"
#include "fixmath/trig.h"
#include "shell/threads/band_threads.h"
#include "tests/support/test_support.h"

namespace {

constexpr int32_t Min32 = INT32_MIN, Max32 = INT32_MAX;

// Mostly any value, sometimes near zero or near either end, where cells and wraps are tested.
int32_t coordinate(SplitMix& rng) {
    switch (rng.next() % 4) {
        case 0:
            return rng.range(-3000, 3000);
        case 1:
            return rng.range(Max32 - 3000, Max32);
        case 2:
            return rng.range(Min32, Min32 + 3000);
        default:
            return rng.any32();
    }
}

// ---- Reference: the formulas written out directly in 64-bit arithmetic ----------------------------

// 6t^5 - 15t^4 + 10t^3 with t = i / 256 needs 44 mantissa bits, so long double holds it exactly.
int64_t fadeRule(int64_t i) {
    static const std::array<int64_t, 256> rule = [] {
        std::array<int64_t, 256> values;
        for (size_t k = 0; k < 256; ++k) {
            const long double t = (long double)k / 256.0L;
            values[k] = int64_t(
                std::floor(256.0L * (6.0L * t * t * t * t * t - 15.0L * t * t * t * t + 10.0L * t * t * t)));
        }
        return values;
    }();
    return rule[size_t(i)];
}

int64_t floorDiv256(int64_t v) { return v >= 0 ? v / 256 : -((-v + 255) / 256); }

int64_t refLerp(int64_t a, int64_t b, int64_t t) { return a + floorDiv256((b - a) * t); }

int64_t refGradient1(uint8_t g, int64_t u) {
    const int64_t value = int64_t(g & 7) * u;
    return (g & 8) ? -value : value;
}

int64_t refGradient2(uint8_t g, int64_t u, int64_t v) {
    const int64_t m = g & 7;
    const int64_t s5 = (g & 32) ? -1 : 1;
    const int64_t s4 = (g & 16) ? -1 : 1;
    if ((g & 8) == 0) return m * (s5 * u + 2 * s4 * v);
    return m * (2 * s4 * u + s5 * v);
}

int64_t refNoise1(const PermutationTable& t, int64_t x, int64_t mask) {
    const int64_t cell = floorDiv256(x), f = x - 256 * cell;
    const int64_t r0 = refGradient1(t.entries[cell & mask], f);
    const int64_t r1 = refGradient1(t.entries[(cell + 1) & mask], f - 256);
    return refLerp(r0, r1, fadeRule(f));
}

int64_t refNoise2(const PermutationTable& t, int64_t x, int64_t y, int64_t maskX, int64_t maskY) {
    const int64_t cellX = floorDiv256(x), cellY = floorDiv256(y);
    const int64_t fx = x - 256 * cellX, fy = y - 256 * cellY;
    const int64_t p0 = BasePermutation[size_t(cellY & maskY)],
                  p1 = BasePermutation[size_t((cellY + 1) & maskY)];
    const int64_t ix0 = cellX & maskX, ix1 = (ix0 + 1) & maskX;
    const int64_t bottom = refLerp(refGradient2(t.entries[ix0 ^ p0], fx, fy),
                                   refGradient2(t.entries[ix1 ^ p0], fx - 256, fy), fadeRule(fx));
    const int64_t top = refLerp(refGradient2(t.entries[ix0 ^ p1], fx, fy - 256),
                                refGradient2(t.entries[ix1 ^ p1], fx - 256, fy - 256), fadeRule(fx));
    return refLerp(bottom, top, fadeRule(fy));
}

// ---- Tables -------------------------------------------------------------------------------------

PermutationTable freshTable() {
    PermutationTable t;
    initPermutation(t);
    return t;
}

PermutationTable stirredTable(int32_t stirs, RandomState random) {
    PermutationTable t = freshTable();
    for (int32_t i = 0; i < stirs; ++i) stirPermutation(t, random);
    return t;
}

// Every byte value possible, as no stir sequence is needed to reach it.
PermutationTable randomTable(uint64_t seed) {
    SplitMix rng{seed};
    PermutationTable t;
    for (uint8_t& g : t.entries) g = uint8_t(rng.next());
    return t;
}

std::vector<PermutationTable> sampleTables() {
    return {freshTable(), stirredTable(1, {0, 0}), stirredTable(300, {0x9A3F00, 17}), randomTable(5),
            randomTable(77)};
}

// The 256 bits a stir from `random` draws.
std::array<uint8_t, 256> nextBits(RandomState random) {
    std::array<uint8_t, 256> bits;
    for (uint8_t& b : bits) b = randomBit(random);
    return bits;
}

// ---- Fade curve ---------------------------------------------------------------------------------

TEST(FadeTable, EqualsTheRule) {
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(FadeTable[size_t(i)], fadeRule(i)) << "entry " << i;
}

// ---- 1-D and 2-D noise --------------------------------------------------------------------------

TEST(Gradient, EveryByteAtCellOffsets) {
    const int32_t offsets[] = {0, 1, -1, 37, 255, -256, -129};
    for (uint32_t g = 0; g < 256; ++g) {
        for (int32_t u : offsets) {
            ASSERT_EQ(gradient1(g, u), refGradient1(uint8_t(g), u)) << g << " " << u;
            for (int32_t v : offsets) ASSERT_EQ(gradient2(g, u, v), refGradient2(uint8_t(g), u, v)) << g;
        }
    }
}

TEST(Noise, ZeroAtEveryLatticePoint) {
    std::vector<int32_t> cells;
    for (int32_t c = -300; c <= 300; ++c) cells.push_back(c);
    for (int32_t c : {Min32 / 256, Min32 / 256 + 1, Max32 / 256 - 1, Max32 / 256}) cells.push_back(c);
    for (const PermutationTable& t : sampleTables()) {
        for (int32_t mask : {255, 7}) {
            for (int32_t cx : cells) {
                const int32_t x = int32_t(uint32_t(cx) << 8);
                EXPECT_EQ(noise1(t, x, mask), 0) << "cell " << cx;
                for (int32_t cy : {-129, -1, 0, 1, 7, 8, 255, 256, Min32 / 256, Max32 / 256}) {
                    const int32_t y = int32_t(uint32_t(cy) << 8);
                    EXPECT_EQ(noise2(t, x, y, mask, 255), 0) << cx << " " << cy;
                    EXPECT_EQ(noise2(t, x, y, 255, mask), 0) << cx << " " << cy;
                }
            }
        }
    }
}

TEST(Noise, KnownValuesOfAFreshTable) {
    const PermutationTable t = freshTable();
    EXPECT_EQ(noise1(t, 128, 255), -320);
    EXPECT_EQ(noise1(t, 64, 255), -22);
    EXPECT_EQ(noise2(t, 128, 128, 255, 255), 256);
    // x = -1 is position 255 of cell -1: T[255] = 174 (magnitude 6, negative) against T[0] = 82
    // (magnitude 2, positive) gives lerp(-1530, -2, 255) = -8. With mask 7 the cell is 7: T[7] = 205
    // (magnitude 5, negative) gives lerp(-1275, -2, 255) = -7.
    EXPECT_EQ(noise1(t, -1, 255), -8);
    EXPECT_EQ(noise1(t, -1, 7), -7);
}

TEST(Noise, MatchesTheFormulasEverywhere) {
    SplitMix rng{2024};
    const int32_t masks2[][2] = {{255, 255}, {7, 255}, {255, 7}, {7, 7}};
    for (const PermutationTable& t : sampleTables()) {
        for (int32_t n = 0; n < 20000; ++n) {
            const int32_t x = coordinate(rng), y = coordinate(rng);
            for (int32_t mask : {255, 7})
                ASSERT_EQ(noise1(t, x, mask), refNoise1(t, x, mask)) << x << " " << mask;
            for (const auto& m : masks2)
                ASSERT_EQ(noise2(t, x, y, m[0], m[1]), refNoise2(t, x, y, m[0], m[1]))
                    << x << " " << y << " masks " << m[0] << " " << m[1];
        }
    }
}

TEST(Noise, Mask7RepeatsEvery2048) {
    SplitMix rng{7};
    const PermutationTable t = stirredTable(40, {0x5500, 3});
    int32_t differsWithFullMask = 0;
    for (int32_t n = 0; n < 5000; ++n) {
        const int32_t x = rng.range(-(1 << 30), 1 << 30), y = rng.range(-(1 << 30), 1 << 30);
        ASSERT_EQ(noise1(t, x, 7), noise1(t, x + 2048, 7)) << x;
        ASSERT_EQ(noise2(t, x, y, 7, 255), noise2(t, x + 2048, y, 7, 255)) << x << " " << y;
        ASSERT_EQ(noise2(t, x, y, 255, 7), noise2(t, x, y + 2048, 255, 7)) << x << " " << y;
        differsWithFullMask += noise2(t, x, y, 255, 255) != noise2(t, x + 2048, y, 255, 255);
    }
    EXPECT_GT(differsWithFullMask, 2500);  // the repeat comes from the mask, not from the table
}

TEST(Noise, StaysWithinItsRange) {
    // noise1 depends only on bits 0-3 of its two corner bytes: every pair, every position.
    int64_t low1 = 0, high1 = 0;
    for (uint32_t g0 = 0; g0 < 16; ++g0) {
        for (uint32_t g1 = 0; g1 < 16; ++g1) {
            PermutationTable t = {};
            t.entries[0] = uint8_t(g0);
            t.entries[1] = uint8_t(g1);
            for (int32_t x = 0; x < 256; ++x) {
                const int32_t v = noise1(t, x, 255);
                low1 = std::min<int64_t>(low1, v);
                high1 = std::max<int64_t>(high1, v);
            }
        }
    }
    EXPECT_GE(low1, -1792);
    EXPECT_LE(high1, 1792);
    // noise2 at cell (0, 0) reads T[82], T[83] (row hash 82) and T[119], T[118] (row hash 119):
    // random corner bytes, magnitude 7 more often than not, over a grid of positions.
    SplitMix rng{99};
    int64_t low2 = 0, high2 = 0;
    for (int32_t n = 0; n < 3000; ++n) {
        PermutationTable t = {};
        for (size_t corner : {82, 83, 119, 118}) t.entries[corner] = uint8_t(rng.next() | (n % 4 ? 7 : 0));
        for (int32_t y = 0; y < 256; y += 15) {
            for (int32_t x = 0; x < 256; x += 15) {
                const int32_t v = noise2(t, x, y, 255, 255);
                low2 = std::min<int64_t>(low2, v);
                high2 = std::max<int64_t>(high2, v);
            }
        }
    }
    EXPECT_GE(low2, -5376);
    EXPECT_LE(high2, 5376);
}

// ---- The stir -----------------------------------------------------------------------------------

TEST(StirPermutation, FirstStirOfAFreshTable) {
    RandomState random{0, 0};
    PermutationTable t = freshTable();
    stirPermutation(t, random);
    const uint8_t expected[16] = {82, 118, 122, 188, 241, 251, 97, 205, 249, 177, 163, 90, 69, 113, 234, 98};
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(t.entries[i], expected[i]) << "entry " << i;
}

TEST(StirPermutation, MagnitudesStepOneWayAndTurnAtTheEnds) {
    // (magnitude, rising) pairs that cannot reach 0 in one step, so nothing trades places; one entry
    // of the table, at index 200, is the case under test and may reach 0 on its own.
    const uint8_t safe[][2] = {{7, 1}, {7, 0}, {6, 1}, {6, 0}, {5, 1}, {5, 0}, {4, 1},
                               {4, 0}, {3, 1}, {3, 0}, {2, 1}, {2, 0}, {1, 1}};
    const uint8_t lone[][2] = {{0, 0}, {0, 1}, {1, 0}, {7, 1}};
    const RandomState starts[] = {{0, 0}, {0x3100, 45}, {0xFFFFFFC0, 250}};
    for (const auto& odd : lone) {
        for (const RandomState& from : starts) {
            PermutationTable t;
            for (size_t i = 0; i < 256; ++i) {
                const auto& c = i == 200 ? odd : safe[i % 13];
                // Bits 3-6 run through all 16 patterns; a step must never touch them.
                t.entries[i] = uint8_t(c[0] | (((i / 13 + i) & 15) << 3) | (c[1] << 7));
            }
            const PermutationTable before = t;
            const std::array<uint8_t, 256> bits = nextBits(from);
            RandomState random = from;
            stirPermutation(t, random);
            for (size_t i = 0; i < 256; ++i) {
                const int32_t m = before.entries[i] & 7;
                const bool rising = m == 0 || (m != 7 && (before.entries[i] & 0x80));
                const int32_t expectedMagnitude = rising ? m + bits[i] : m - bits[i];
                EXPECT_EQ(t.entries[i] & 7, expectedMagnitude)
                    << "entry " << i << " from " << int(before.entries[i]);
                EXPECT_EQ((t.entries[i] & 0x80) != 0, rising) << "entry " << i;
                EXPECT_EQ(t.entries[i] & 0x78, before.entries[i] & 0x78) << "entry " << i;
            }
        }
    }
}

TEST(StirPermutation, ZeroMagnitudesRotateTowardLowerIndices) {
    // A start whose first and last steps are 0, so that the rotation can take in both ends.
    RandomState from = {0x42000, 9};
    std::array<uint8_t, 256> bits;
    for (;; from.counter += 256) {
        bits = nextBits(from);
        if (bits[0] == 0 && bits[255] == 0) break;
    }
    // Entries whose step is 0 keep magnitude 0 if they start there; those with step 1 leave it.
    std::vector<size_t> stay, leave;
    for (size_t i = 0; i < 256; ++i) (bits[i] ? leave : stay).push_back(i);
    ASSERT_GE(stay.size(), 8u);
    ASSERT_EQ(stay.front(), 0u);
    ASSERT_EQ(stay.back(), 255u);
    ASSERT_GE(leave.size(), 2u);
    const size_t last = stay.size() - 1;
    const std::vector<std::vector<size_t>> zeroSets = {
        {},
        {stay[3]},
        {stay[0], stay[last]},
        {stay[1], stay[2]},
        {stay[0], stay[4], stay[5], stay[7], stay[last]},
    };
    for (const std::vector<size_t>& zeros : zeroSets) {
        RandomState random = from;
        // Magnitude 4 elsewhere: never 0 after one step. Each zero entry carries its own bits 3-6.
        PermutationTable t;
        for (size_t i = 0; i < 256; ++i) t.entries[i] = uint8_t(0x84 | ((i & 15) << 3));
        for (size_t k = 0; k < zeros.size(); ++k) t.entries[zeros[k]] = uint8_t((k + 1) << 3);
        // Zero entries whose step takes them to 1 are not part of the rotation.
        t.entries[leave[0]] = 0x78;
        t.entries[leave[1]] = 0x70;
        stirPermutation(t, random);
        for (size_t k = 0; k < zeros.size(); ++k) {
            const size_t source = zeros.size() >= 2 ? (k + 1) % zeros.size() : k;
            EXPECT_EQ(t.entries[zeros[k]], uint8_t(0x80 | ((source + 1) << 3)))
                << "zero " << k << " of " << zeros.size();
        }
        EXPECT_EQ(t.entries[leave[0]], 0xF9);
        EXPECT_EQ(t.entries[leave[1]], 0xF1);
        std::vector<bool> marked(256, false);
        for (size_t z : zeros) marked[z] = true;
        marked[leave[0]] = marked[leave[1]] = true;
        for (size_t i = 0; i < 256; ++i) {
            if (!marked[i]) {
                EXPECT_EQ(t.entries[i] & 0xF8, 0x80 | ((i & 15) << 3)) << "entry " << i << " moved";
            }
        }
    }
}

TEST(StirPermutation, DrawsExactly256Bits) {
    const RandomState starts[] = {{0, 0}, {0x12345678, 9}, {0xFFFFFF80, 200}, {0xFFFFFFFF, 255}};
    for (const RandomState& from : starts) {
        for (PermutationTable t : {freshTable(), PermutationTable{}, randomTable(3)}) {
            RandomState after = from;
            for (int32_t i = 0; i < 256; ++i) randomByte(after);
            RandomState random = from;
            stirPermutation(t, random);
            EXPECT_EQ(random.counter, after.counter) << from.counter;
            EXPECT_EQ(random.counter, from.counter + 256u) << from.counter;
            EXPECT_EQ(random.last, after.last) << from.counter;
        }
    }
}

// ---- Ripple noise and the picture ---------------------------------------------------------------

TEST(RippleNoise, MatchesTheFormulaWithWrappingSums) {
    SplitMix rng{31};
    const PermutationTable t = stirredTable(12, {0x700, 1});
    for (int32_t n = 0; n < 20000; ++n) {
        const int32_t a = n % 2 ? rng.any32() : rng.range(0, 2046);
        const int32_t b = n % 2 ? rng.any32() : rng.range(0, 1000);
        const int32_t f = n % 3 == 0 ? rng.range(Max32 - 100, Max32) : rng.any32();
        const int64_t drift = std::llabs(refNoise2(t, int32_t(int64_t(a) + 4 * int64_t(f)), b, 7, 255));
        const int64_t across = sin1024(int32_t(8 * int64_t(a) + 32 * int64_t(f))) >> 7;
        const int64_t along = sin1024(int32_t(8 * int64_t(b) - 32 * int64_t(f))) >> 8;
        const int64_t ripple = (across * along) >> 10;
        ASSERT_LE(std::llabs(ripple), 128);
        ASSERT_EQ(rippleNoise(t, a, b, f), drift + ripple) << a << " " << b << " " << f;
    }
    // At a = b = 32, t = 0 both sines are at their peak: 512 * 256 >> 10.
    EXPECT_EQ(rippleNoise(t, 32, 32, 0), std::abs(noise2(t, 32, 32, 7, 255)) + 128);
}

// On one thread, and in bands of whole 32-row blocks on three: fewer blocks than bands, and many.
TEST(NoisePicture, EqualsNoise2PerPixel) {
    for (int32_t threads : {1, 3}) {
        useBandThreads(threads);
        const int32_t sizes[][2] = {{0, 5},   {5, 0},     {1, 1},    {31, 2},  {33, 33},
                                    {70, 41}, {640, 480}, {8230, 2}, {3, 8230}};
        const PermutationTable tables[] = {stirredTable(63, {0, 0}), randomTable(11)};
        for (const PermutationTable& t : tables) {
            for (const auto& size : sizes) {
                // 8230 pixels run past cell 255 back to cell 0.
                const int32_t width = size[0], height = size[1];
                const size_t bytes = size_t(width) * size_t(height) * 3;
                std::vector<uint8_t> buffer(bytes + 64, 0xAA);
                drawNoisePicture(buffer.data(), t, width, height);
                for (int32_t i = 0; i < height; ++i) {
                    for (int32_t j = 0; j < width; ++j) {
                        const uint8_t* p = &buffer[(size_t(i) * size_t(width) + size_t(j)) * 3];
                        const int32_t n = noise2(t, 8 * j, 8 * i, 255, 255);
                        ASSERT_EQ(p[0], uint8_t(((n >> 6) + 128) & 255))
                            << width << "x" << height << " at " << j << "," << i << ", " << threads
                            << " threads";
                        ASSERT_EQ(p[1], 0) << j << "," << i;
                        ASSERT_EQ(p[2], 0) << j << "," << i;
                    }
                }
                for (size_t k = bytes; k < buffer.size(); ++k)
                    ASSERT_EQ(buffer[k], 0xAA) << "written past the end";
            }
        }
    }
    useBandThreads(1);
}

}  // namespace

namespace {

// A table stirred a few times, so that its gradients are no longer a permutation's.
PermutationTable stirredTable(int stirs) {
    PermutationTable t;
    initPermutation(t);
    RandomState random{12345u, 77};
    for (int i = 0; i < stirs; ++i) stirPermutation(t, random);
    return t;
}

}  // namespace

TEST(NoiseCellAndColumn, GiveNoise2sValuesEverywhere) {
    std::mt19937 random(5);
    for (int stirs : {0, 3, 40}) {
        const PermutationTable t = stirredTable(stirs);
        for (const auto& [maskX, maskY] : {std::pair{255, 255}, std::pair{7, 7}, std::pair{7, 255}}) {
            // Whole cells, every offset, cells picked anywhere in the 32-bit plane.
            for (int cell = 0; cell < 24; ++cell) {
                const int32_t x = int32_t(random()) & ~255, y = int32_t(random()) & ~255;
                NoiseCell c;
                c.set(t, x, y, maskX, maskY);
                for (int32_t fy = 0; fy < 256; fy += 5)
                    for (int32_t fx = 0; fx < 256; ++fx)
                        ASSERT_EQ(c.at(fx, fy), noise2(t, x + fx, y + fy, maskX, maskY)) << x << " " << y;
            }
            // Columns crossing many cells, steps of every size, and the wrap of y at 2^31.
            for (int column = 0; column < 40; ++column) {
                const int32_t x = int32_t(random());
                const int32_t dy = 1 + int32_t(random() % 255);
                const int32_t y =
                    column % 4 == 0 ? int32_t(0x7FFFFF00u - uint32_t(random() % 4096)) : int32_t(random());
                std::vector<int32_t> values(300);
                noise2Column(t, x, y, dy, int32_t(values.size()), maskX, maskY, values.data());
                NoiseColumn stepped(t, x, y, dy, maskX, maskY);
                for (size_t i = 0; i < values.size(); ++i) {
                    const int32_t yi = int32_t(uint32_t(y) + uint32_t(i) * uint32_t(dy));
                    const int32_t expected = noise2(t, x, yi, maskX, maskY);
                    ASSERT_EQ(values[i], expected) << "x " << x << " y " << yi;
                    ASSERT_EQ(stepped.next(), expected) << "x " << x << " y " << yi;
                }
            }
        }
    }
}

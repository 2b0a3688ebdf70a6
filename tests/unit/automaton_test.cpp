// The cyclic automaton of the closing dissolve: the takeover rule, wrap-around, which bytes a step
// reads and writes, and whole fields against a cell-by-cell evaluation.
#include "raster/automaton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/support/test_support.h"

namespace {

uint8_t display(uint8_t s) { return s == 0 ? 0 : s == 1 ? 128 : 255; }

// A w x h field of cells, three bytes each, rows of w * 3 bytes.
struct Field {
    int32_t w, h;
    std::vector<uint8_t> bytes;

    Field(int32_t width, int32_t height, uint8_t state)
        : w(width), h(height), bytes(size_t(width) * size_t(height) * 3, state) {}
    uint8_t* cell(int32_t x, int32_t y) { return &bytes[(size_t(y) * size_t(w) + size_t(x)) * 3]; }
    // Sets both state bytes, as the random grey fill does.
    void set(int32_t x, int32_t y, uint8_t state) { cell(x, y)[0] = cell(x, y)[1] = state; }
    void step(int32_t phase) { automatonStep(bytes.data(), w, h, phase); }
};

// One generation evaluated cell by cell, neighbours found with modulo arithmetic.
void naiveStep(std::vector<uint8_t>& picture, int32_t w, int32_t h, int32_t phase) {
    const std::vector<uint8_t> old = picture;
    auto state = [&](int32_t x, int32_t y) {
        return old[(size_t(y) * size_t(w) + size_t(x)) * 3 + size_t(phase)];
    };
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            const uint8_t s = state(c, r), t = uint8_t((s + 1) % 3);
            int32_t count = 0;
            for (int32_t dr = -1; dr <= 1; ++dr)
                for (int32_t dc = -1; dc <= 1; ++dc)
                    if (dr != 0 || dc != 0) count += state((c + dc + w) % w, (r + dr + h) % h) == t;
            uint8_t* px = &picture[(size_t(r) * size_t(w) + size_t(c)) * 3];
            px[1 - phase] = count >= 3 ? t : s;
            px[2] = display(s);
        }
}

TEST(Automaton, UniformFieldNeverChanges) {
    for (uint8_t s = 0; s < 3; ++s) {
        Field field(7, 5, s);
        for (int32_t phase : {0, 1, 0, 1}) field.step(phase);
        for (size_t k = 0; k < field.bytes.size(); k += 3) {
            EXPECT_EQ(field.bytes[k], s) << "state " << int(s);
            EXPECT_EQ(field.bytes[k + 1], s) << "state " << int(s);
            EXPECT_EQ(field.bytes[k + 2], display(s)) << "state " << int(s);
        }
    }
}

TEST(Automaton, TakeoverNeedsThreeNeighboursInTheNextState) {
    const struct {
        uint8_t s, neighbour;
        int32_t count;
        uint8_t expected;
    } cases[] = {
        {0, 1, 3, 1}, {0, 1, 2, 0}, {0, 1, 8, 1}, {2, 0, 3, 0},
        {2, 0, 2, 2}, {1, 2, 3, 2}, {1, 2, 4, 2}, {0, 2, 8, 0},  // the previous state never takes over
        {1, 0, 8, 1},
    };
    const int32_t around[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
    for (const auto& c : cases) {
        Field field(7, 5, c.s);
        for (int32_t n = 0; n < c.count; ++n) field.set(3 + around[n][0], 2 + around[n][1], c.neighbour);
        field.step(0);
        const uint8_t* centre = field.cell(3, 2);
        EXPECT_EQ(centre[1], c.expected) << int(c.s) << " with " << c.count << " x " << int(c.neighbour);
        EXPECT_EQ(centre[0], c.s);
        EXPECT_EQ(centre[2], display(c.s));
    }
}

TEST(Automaton, NeighboursWrapAroundBothAxes) {
    // A 7 x 5 field of state 0; three cells in state 1 placed around the checked cell.
    const struct {
        const char* what;
        int32_t x, y;
        int32_t ones[3][2];
        uint8_t expected;
    } cases[] = {
        {"column 0 sees the last column", 0, 2, {{6, 1}, {6, 2}, {6, 3}}, 1},
        {"the last column sees column 0", 6, 2, {{0, 1}, {0, 2}, {0, 3}}, 1},
        {"row 0 sees the last row", 3, 0, {{2, 4}, {3, 4}, {4, 4}}, 1},
        {"the last row sees row 0", 3, 4, {{2, 0}, {3, 0}, {4, 0}}, 1},
        {"a corner sees the three other corners", 0, 0, {{6, 4}, {6, 0}, {0, 4}}, 1},
        {"column 5 is not next to column 0", 0, 2, {{5, 1}, {5, 2}, {5, 3}}, 0},
        {"row 3 is not next to row 0", 3, 0, {{2, 3}, {3, 3}, {4, 3}}, 0},
    };
    for (const auto& c : cases) {
        Field field(7, 5, 0);
        for (const auto& one : c.ones) field.set(one[0], one[1], 1);
        field.step(0);
        EXPECT_EQ(field.cell(c.x, c.y)[1], c.expected) << c.what;
    }
}

TEST(Automaton, PhaseChoosesTheStateBytes) {
    // Byte 1 holds a cell about to be taken over; byte 0 a uniform field of 2.
    Field field(7, 5, 0);
    for (size_t k = 0; k < field.bytes.size(); k += 3) field.bytes[k] = 2;
    for (const auto& one : {std::pair{2, 1}, std::pair{3, 1}, std::pair{4, 1}})
        field.cell(one.first, one.second)[1] = 1;
    Field phase0 = field;
    phase0.step(0);  // reads byte 0: all 2, nothing changes; byte 1 receives it
    field.step(1);   // reads byte 1: the cells above and below the middle one become 1 in byte 0
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 7; ++x) {
            const bool one = y == 1 && x >= 2 && x <= 4;
            const uint8_t* p0 = phase0.cell(x, y);
            EXPECT_EQ(p0[0], 2) << x << "," << y;
            EXPECT_EQ(p0[1], 2) << x << "," << y;
            EXPECT_EQ(p0[2], 255) << x << "," << y;
            const uint8_t* p1 = field.cell(x, y);
            const uint8_t old = one ? 1 : 0;
            EXPECT_EQ(p1[1], old) << x << "," << y;
            EXPECT_EQ(p1[2], display(old)) << x << "," << y;
            // The three ones take over (3, 0) and (3, 2); their own successor 2 is absent, so they stay.
            EXPECT_EQ(p1[0], (x == 3 && (y == 0 || y == 2)) ? 1 : old) << x << "," << y;
        }
}

TEST(Automaton, MatchesTheCellByCellRuleOnRandomFields) {
    const struct { int32_t w, h; } sizes[] = {{1, 1}, {1, 4}, {4, 1}, {2, 2}, {2, 3}, {7, 5}, {640, 480}};
    for (const auto& size : sizes) {
        SplitMix random{uint64_t(size.w * 1000 + size.h)};
        std::vector<uint8_t> fast(size_t(size.w) * size_t(size.h) * 3);
        for (size_t k = 0; k < fast.size(); k += 3) {
            fast[k] = fast[k + 1] = uint8_t(random.next() % 3);
            fast[k + 2] = uint8_t(random.next());
        }
        std::vector<uint8_t> naive = fast;
        for (int32_t generation = 0; generation < 6; ++generation) {
            const int32_t phase = generation & 1;
            const std::vector<uint8_t> before = fast;
            automatonStep(fast.data(), size.w, size.h, phase);
            naiveStep(naive, size.w, size.h, phase);
            ASSERT_EQ(fast, naive) << size.w << "x" << size.h << " generation " << generation;
            if (size.w == 640) {
                // After a phase-0 step byte 0 still holds the old states; the field keeps moving.
                size_t changed = 0;
                for (size_t k = 0; k < fast.size(); k += 3) {
                    EXPECT_EQ(fast[k + size_t(phase)], before[k + size_t(phase)]);
                    changed += fast[k + size_t(1 - phase)] != before[k + size_t(phase)];
                }
                EXPECT_GT(changed, 1000u) << "generation " << generation;
            }
        }
    }
}

}  // namespace

// The random generator, the base permutation and fresh gradient tables.
#include "fixmath/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "fixmath/permutation.h"
#include "tests/support/test_support.h"

namespace {

TEST(RandomGenerator, FirstBytesFromTheStartState) {
    RandomState random{0, 0};
    const uint8_t expected[] = {82, 19, 55, 95, 108, 176, 202, 30, 196, 71};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(randomByte(random), expected[i]) << "byte " << i;
    EXPECT_EQ(random.counter, 10u);
    EXPECT_EQ(random.last, 71);
}

TEST(RandomGenerator, OneStepFromAnyState) {
    // index = ((counter + 1) >> 8 & 255) XOR last; the byte is BasePermutation[index].
    const struct {
        uint32_t counter;
        uint8_t last;
        uint8_t byte;
        uint32_t counterAfter;
    } cases[] = {
        {0, 0, 82, 1},                       // index 0
        {254, 0, 82, 255},                   // counter 255 still reads block 0
        {255, 0, 119, 256},                  // counter 256: block 1, index 1
        {255, 1, 82, 256},                   // 1 XOR 1 = 0
        {0x1234FF, 7, 67, 0x123500},         // block 0x35 = 53, XOR 7 = 50
        {0x12345678, 200, 216, 0x12345679},  // block 0x56 = 86, XOR 200 = 158
        {0xFFFF, 0, 82, 0x10000},            // only bits 8-15 of the counter take part
        {0xFFFFFFFF, 5, 251, 0},             // the counter wraps to 0: index 5
    };
    for (const auto& c : cases) {
        RandomState random{c.counter, c.last};
        EXPECT_EQ(randomByte(random), c.byte) << c.counter << " " << int(c.last);
        EXPECT_EQ(random.counter, c.counterAfter) << c.counter;
        EXPECT_EQ(random.last, c.byte) << c.counter;
    }
}

TEST(RandomGenerator, BitsAndBytesShareOneStream) {
    const uint8_t stream[] = {82, 19, 55, 95, 108, 176, 202, 30, 196, 71};
    {
        RandomState random{0, 0};
        for (size_t i = 0; i < std::size(stream); ++i)
            EXPECT_EQ(randomBit(random), stream[i] & 1) << "bit " << i;
        EXPECT_EQ(random.counter, 10u);
        EXPECT_EQ(random.last, 71);
    }
    {
        // Interleaved, each call takes the next element of the same stream.
        RandomState random{0, 0};
        for (size_t i = 0; i < std::size(stream); ++i) {
            if (i % 3 == 0) {
                EXPECT_EQ(randomBit(random), stream[i] & 1) << "call " << i;
            } else {
                EXPECT_EQ(randomByte(random), stream[i]) << "call " << i;
            }
        }
    }
}

TEST(BasePermutation, RowsOfTheList) {
    // With the compile-time permutation check, the first and last entry of each row of 16 pin the
    // list against shifted or swapped rows.
    const uint8_t first[16] = {82, 168, 116, 220, 191, 72, 7, 60, 94, 145, 76, 202, 96, 6, 52, 44};
    const uint8_t last[16] = {98, 222, 237, 79, 130, 108, 17, 73, 135, 91, 151, 38, 62, 156, 224, 174};
    for (size_t row = 0; row < 16; ++row) {
        EXPECT_EQ(BasePermutation[16 * row], first[row]) << "row " << row;
        EXPECT_EQ(BasePermutation[16 * row + 15], last[row]) << "row " << row;
    }
}

TEST(PermutationTable, InitCopiesTheBase) {
    PermutationTable table;
    std::memset(table.entries, 0xAA, sizeof table.entries);
    initPermutation(table);
    for (size_t i = 0; i < 256; ++i) EXPECT_EQ(table.entries[i], BasePermutation[i]) << "entry " << i;
}

}  // namespace

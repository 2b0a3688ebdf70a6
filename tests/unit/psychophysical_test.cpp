// Tests of the population share: the results and table entries the table is pinned to, the layout,
// order and range of the whole acceptance table, the zone limits, the limit on tasks off the axes and
// the measure step.
#include "ergonomics/psychophysical.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "ergonomics/task.h"

namespace {

struct Task {
    uint8_t task, male;
    int32_t load, origin, destination, hand, period, travel;
};

int32_t shareOf(const Task& t) {
    return populationAcceptance(t.task, t.male, t.load, t.origin, t.destination, t.hand, t.period, t.travel);
}

// The rated task: a female lift of 98 N from 914 to 1676 mm, hands 381 mm out, every 300 s.
constexpr Task RatedTask = {0, 0, 98, 914, 1676, 381, 300, 0};

TEST(PopulationShare, GivesThePinnedResults) {
    struct Case {
        Task task;
        int32_t share;
        const char* what;
    };
    const Case cases[] = {
        {RatedTask, 26, "every input on a grid value: twice the entry 13"},
        {{0, 0, 100, 914, 1676, 381, 300, 0}, 23, "100 N between the rows of 98 N (13) and 107 N (5)"},
        {{0, 0, 98, 914, 1676, 381, 100, 0}, 13, "100 s between the 60 s and 300 s columns"},
        {{0, 1, 98, 914, 1676, 381, 300, 0}, 185, "male: 98 N lies below the axis, extrapolated"},
        {{0, 7, 98, 914, 1676, 381, 300, 0}, 185, "any gender value but 0 is male"},
        {{1, 0, 98, 1676, 914, 381, 300, 0}, 81, "lowering from 1676 mm, zone 2 by the origin"},
        {{1, 0, 98, 914, 1676, 381, 300, 0}, 129, "lowering with the origin at 914 mm, zone 1"},
    };
    for (const Case& c : cases) EXPECT_EQ(shareOf(c.task), c.share) << c.what;
}

// Index of an entry worked out from the table's layout (16 blocks of 18 loads x 3 x 3, 4 of 36 loads
// x 3, 2 of 17 loads x 2 x 3, five periods each), independent of acceptanceIndex.
int32_t layoutIndex(int32_t o, int32_t k, int32_t h, int32_t w, int32_t p) {
    if (o < 16) return 810 * o + 45 * (17 - k) + 15 * (2 - h) + 5 * w + p;
    if (o < 20) return 12960 + 540 * (o - 16) + 15 * (35 - k) + 5 * (2 - h) + p;
    return 15120 + 510 * (o - 20) + 30 * (16 - k) + 15 * (1 - h) + 5 * w + p;
}

TEST(AcceptanceTable, HoldsThePinnedRows) {
    // Selector 4 at 98 N (row 8) and 107 N (row 9): vertical class 254, 508, 762 mm, then horizontal
    // class 178, 254, 381 mm, then the five periods.
    const uint8_t rows[2][3][3][5] = {
        {{{53, 62, 76, 82, 95}, {35, 46, 63, 72, 89}, {5, 13, 28, 40, 72}},
         {{53, 58, 66, 74, 95}, {35, 40, 50, 61, 84}, {5, 5, 16, 26, 60}},
         {{27, 36, 52, 63, 85}, {13, 19, 34, 46, 76}, {5, 5, 5, 13, 45}}},
        {{{40, 50, 67, 75, 95}, {23, 33, 51, 62, 84}, {5, 5, 17, 27, 61}},
         {{40, 45, 55, 65, 86}, {23, 27, 37, 49, 77}, {5, 5, 5, 15, 48}},
         {{16, 23, 39, 51, 79}, {5, 5, 22, 33, 66}, {5, 5, 5, 5, 32}}},
    };
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t h = 0; h < 3; ++h)
            for (int32_t w = 0; w < 3; ++w)
                for (int32_t p = 0; p < 5; ++p)
                    EXPECT_EQ(AcceptanceTable[layoutIndex(4, 8 + r, h, w, p)], rows[r][h][w][p])
                        << "row " << 8 + r << " class " << h << " " << w << " period " << p;
    // Selector 0 opens with 289 N at 711 mm and closes with 62 N at 254 mm.
    const uint8_t first[15] = {5, 5, 5, 5, 13, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
    const uint8_t last[15] = {95, 95, 95, 95, 95, 95, 95, 95, 95, 95, 84, 86, 89, 95, 95};
    for (int32_t j = 0; j < 15; ++j) {
        EXPECT_EQ(AcceptanceTable[j], first[j]) << j;
        EXPECT_EQ(AcceptanceTable[795 + j], last[j]) << j;
    }
}

TEST(AcceptanceTable, BlocksTileTheTableInItsLayout) {
    std::vector<int32_t> hits(AcceptanceTableSize, 0);
    for (int32_t o = 0; o < AcceptanceSelectorCount; ++o) {
        const AcceptanceAxes& a = acceptanceAxes(o);
        ASSERT_EQ(a.loadCount, o < 16 ? 18 : (o < 20 ? 36 : 17)) << o;
        for (int32_t k = 0; k < a.loadCount; ++k)
            for (int32_t h = 0; h < a.verticalCount; ++h)
                for (int32_t w = 0; w < a.horizontalCount; ++w)
                    for (int32_t p = 0; p < 5; ++p) {
                        const int32_t at = acceptanceIndex(a, k, h, w, p);
                        ASSERT_EQ(at, layoutIndex(o, k, h, w, p)) << o;
                        ++hits[size_t(at)];
                    }
    }
    for (int32_t j = 0; j < AcceptanceTableSize; ++j) ASSERT_EQ(hits[size_t(j)], 1) << j;
}

TEST(AcceptanceTable, FallsWithTheLoadRisesWithThePeriodAndStaysWithin5To95) {
    for (int32_t o = 0; o < AcceptanceSelectorCount; ++o) {
        const AcceptanceAxes& a = acceptanceAxes(o);
        for (int32_t k = 0; k < a.loadCount; ++k)
            for (int32_t h = 0; h < a.verticalCount; ++h)
                for (int32_t w = 0; w < a.horizontalCount; ++w)
                    for (int32_t p = 0; p < 5; ++p) {
                        const int32_t v = AcceptanceTable[acceptanceIndex(a, k, h, w, p)];
                        ASSERT_GE(v, 5) << o;
                        ASSERT_LE(v, 95) << o;
                        if (k > 0) {
                            ASSERT_LE(v, AcceptanceTable[acceptanceIndex(a, k - 1, h, w, p)])
                                << o << " row " << k;
                        }
                        if (p > 0) {
                            ASSERT_GE(v, AcceptanceTable[acceptanceIndex(a, k, h, w, p - 1)])
                                << o << " row " << k;
                        }
                    }
    }
}

TEST(PopulationShare, ChoosesTheBlockByTaskGenderAndZone) {
    struct Case {
        uint8_t task;
        bool male;
        int32_t origin, destination, selector;
    };
    const Case cases[] = {
        {0, false, 0, 710, 0},    {0, false, 0, 711, 2},  {0, false, 0, 1345, 2},
        {0, false, 0, 1346, 4},   {0, true, 0, 786, 1},   {0, true, 0, 787, 3},
        {0, true, 0, 1447, 3},    {0, true, 0, 1448, 5},  {0, false, 2000, 700, 0},  // lift: destination
        {1, false, 710, 2000, 6}, {1, false, 711, 0, 8},  {1, false, 1346, 0, 10},   // lower: origin
        {1, true, 786, 0, 7},     {1, true, 1448, 0, 11}, {2, false, 1500, 0, 12},
        {3, true, 0, 0, 15},      {4, false, 0, 0, 16},   {5, true, 0, 0, 19},
        {6, false, 0, 0, 20},     {6, true, 0, 0, 21},    {7, false, 0, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(acceptanceSelector(c.task, c.male, c.origin, c.destination), c.selector)
            << int(c.task) << " " << c.male << " " << c.origin << " " << c.destination;
}

// Off the axes the lookup extrapolates; the result is held to 10..190 instead of wrapping through the
// measure's 8 bits. Both cases read only pinned entries of selector 4.
TEST(PopulationShare, IsHeldTo10To190OffTheAxes) {
    // Travel 1046 mm: 26 + (13 - 26) * 542 / 256 gives -3, which would be stored as 253.
    EXPECT_EQ(shareOf({0, 0, 98, 300, 1346, 381, 300, 0}), 10);
    // Hands at 0 mm: 62 + (46 - 62) * -599 / 256 gives 199.
    EXPECT_EQ(shareOf({0, 0, 98, 1346, 1600, 0, 30, 0}), 190);
    // No task code beyond 6 has a block.
    EXPECT_EQ(shareOf({7, 0, 98, 914, 1676, 381, 300, 0}), 10);
    EXPECT_EQ(shareOf({255, 1, 98, 914, 1676, 381, 300, 0}), 10);
    // Far off every axis of every block, in both directions.
    const int32_t loads[] = {-100000, -500, 0, 20, 600, 5000, 2000000};
    const int32_t heights[] = {-3000, 0, 400, 1000, 1500, 4000, 100000};
    const int32_t periods[] = {-100, 0, 1, 40, 5000, 100000, 2000000000};
    for (uint8_t task = 0; task <= 6; ++task)
        for (uint8_t male = 0; male <= 1; ++male)
            for (int32_t load : loads)
                for (int32_t height : heights)
                    for (int32_t period : periods) {
                        const int32_t share =
                            shareOf({task, male, load, 900, height, height / 2, period, height * 20});
                        ASSERT_GE(share, 10);
                        ASSERT_LE(share, 190);
                    }
}

// The measures of the rated task, travelled as far as the rest pose stands from the eye.
ErgonomicResults taskMeasures() {
    ErgonomicResults m{};
    describeLiftingTask(m);
    m[TravelDistanceMeasure] = 54544;
    return m;
}

TEST(RatePopulationShare, WritesItsMeasureFromTheTaskMeasures) {
    struct Case {
        int32_t index, value;  // one measure changed from the rated task
        int32_t share;
    };
    const Case cases[] = {
        {GenderMeasure, 0, 26},             // the rated task
        {GenderMeasure, 1, 185},            // a male worker
        {GenderMeasure, 256, 185},          // any gender code but 0
        {LoadMeasure, 100, 23},             // the load
        {TaskPeriodMeasure, 100, 13},       // the period
        {TaskCodeMeasure, 1, 129},          // lowering from the origin at 914 mm
        {HandHeightMeasure, 300 * 16, 10},  // origin 300 mm, far off the axis: held at 10, not wrapped
    };
    for (const Case& c : cases) {
        ErgonomicResults m = taskMeasures();
        m[c.index] = c.value;
        const ErgonomicResults before = m;
        ratePopulationShare(m);
        EXPECT_EQ(m[PopulationShareMeasure], c.share) << "measure " << c.index << " = " << c.value;
        for (int32_t i = 0; i < MeasureCount; ++i) {
            if (i != PopulationShareMeasure) {
                EXPECT_EQ(m[i], before[i]) << "only the share is written: " << i;
            }
        }
    }
}

TEST(RatePopulationShare, ReadsTheTravelDistanceAndHandHeightForTheOtherTasks) {
    ErgonomicResults m = taskMeasures();
    m[TaskCodeMeasure] = 6;  // carry
    m[LoadMeasure] = 200;
    m[HandHeightMeasure] = 900 * 16;
    m[TravelDistanceMeasure] = 5000 * 16;
    m[TaskPeriodMeasure] = 60;
    ratePopulationShare(m);
    const int32_t share = populationAcceptance(6, 0, 200, 900, 1676, 381, 60, 5000);
    EXPECT_EQ(m[PopulationShareMeasure], share);
    EXPECT_NE(share, populationAcceptance(6, 0, 200, 900, 1676, 381, 60, 2134));
    EXPECT_NE(share, populationAcceptance(6, 0, 200, 787, 1676, 381, 60, 5000));
}

}  // namespace

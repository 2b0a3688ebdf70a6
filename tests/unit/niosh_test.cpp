// Tests of the NIOSH lifting equations, their tables and the rating of the figure's lifting task.
#include "ergonomics/niosh.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <utility>

#include "ergonomics/task.h"

namespace {

// Both ends serve as extreme inputs, and Max32 is also the expected lifting index wherever a
// weight limit is 0 or below.
constexpr int32_t Min32 = INT32_MIN, Max32 = INT32_MAX;

// A length of whole millimetres in the equations' scale, mm x 65536.
constexpr int32_t mm(int32_t millimetres) { return millimetres * 65536; }

// The rated task in otherwise empty measures.
ErgonomicResults ratedTask() {
    // The braces zero every measure first, so anything describeLiftingTask leaves unset reads as 0
    // instead of an indeterminate value.
    ErgonomicResults m{};
    describeLiftingTask(m);
    return m;
}

// Flattens the terms into an array so that one EXPECT_EQ compares all of them and prints the whole
// row on failure. The order here must match the order of the expected arrays below, since the
// values carry no names there.
std::array<int32_t, 8> fields(const ActionLimitTerms& r) {
    return {r.vm, r.fmax, r.fm, r.dm, r.hm, r.t, r.tv, r.limit};
}
// Same flattening for the 1991 terms. The intermediates t1, t2, t and tfc are included, so a
// changed rounding step shows up even when the final limit happens to stay the same.
std::array<int32_t, 11> fields(const WeightLimitTerms& r) {
    return {r.vm, r.hm, r.am, r.dm, r.t1, r.t2, r.t, r.fm, r.cm, r.tfc, r.limit};
}

// The rated task at the origin of the lift: H 381 mm, V 914 mm, D 762 mm, 8-hour shift.
TEST(NioshWorkedExample, IntermediatesAtTheOrigin) {
    // The numbers can be followed by hand: V is 152 mm from 762 mm, so vm = 65536 - 152 x 19 =
    // 62648, and hm = 256 x 254 / 381 = 170 after rounding down. Then t1 = 65536 x 225 / 512 =
    // 28800, t2 = 62648 x 170 / 512 = 20801 and t = 28800 x 20801 / 16384 = 36564.
    EXPECT_EQ(fields(weightLimitTerms(mm(381), mm(914), mm(762), 0, 0, 2, 2)),
              (std::array<int32_t, 11>{62648, 170, 65536, 225, 28800, 20801, 36564, 109, 128, 31136, 108}));
    // The 1981 equation loses 26 instead of 19 per millimetre: vm = 65536 - 152 x 26 = 61584. With
    // hm = 256 x 152 / 381 = 102, t = 102 x 204 x 256 / 1024 = 5202 and tv = 5202 x 61584 / 16384
    // = 19553.
    EXPECT_EQ(fields(actionLimit1981Terms(mm(381), mm(914), mm(762), 0, 2)),
              (std::array<int32_t, 8>{61584, 15, 256, 204, 102, 5202, 19553, 119}));
    // The functions that return just the limit must agree with the last field of their terms.
    EXPECT_EQ(recommendedWeightLimit(mm(381), mm(914), mm(762), 0, 0, 2, 2), 108);
    EXPECT_EQ(actionLimit1981(mm(381), mm(914), mm(762), 0, 2), 119);
}

// Checks both the eight results and that rating leaves every other measure alone, including the
// inputs it reads.
TEST(NioshTask, TheRatedTaskWritesOnlyTheEightLimits) {
    ErgonomicResults m;
    // A filler other than 0 is needed here, which is why ratedTask is not used: a stray write of 0
    // into a zeroed measure would go unnoticed.
    for (int32_t& v : m.value) v = -12345;
    describeLiftingTask(m);
    // Taken after the task is described and before it is rated, so the comparison below isolates
    // what rateLiftingTask writes.
    const ErgonomicResults before = m;
    rateLiftingTask(m);
    // Origin then destination: the 1981 action and maximum limits, the 1991 weight limit and index.
    const int32_t expected[8] = {119, 81, 357, 243, 108, 83, 181, 236};
    for (int32_t i = 0; i < MeasureCount; ++i) {
        // The four pairs of limits lie side by side from ActionLimitMeasure on. The maximum limits
        // are three times the action limits (3 x 119 = 357), and an index of 200 means load equal
        // to limit: 98 x 200 / 108 gives 181.
        if (i >= ActionLimitMeasure && i < ActionLimitMeasure + 8)
            EXPECT_EQ(m[i], expected[i - ActionLimitMeasure]) << "measure " << i;
        else
            EXPECT_EQ(m[i], before[i]) << "measure " << i;
    }
}

// Lifts per minute are 60 / period rounded down, so 31 s gives 1 and 30 s gives 2. The index is
// that count plus 1, capped at 17, with row 0 kept for periods of 300 s and longer: 299 s still
// rounds to 0 lifts but takes row 1.
TEST(NioshRules, FrequencyFromTheTaskPeriod) {
    struct Case {
        int32_t period;
        uint8_t perMinute, index;
    };
    const Case cases[] = {
        {Max32, 0, 0},
        {300, 0, 0},
        {299, 0, 1},
        {120, 0, 1},
        {119, 0, 1},
        {61, 0, 1},
        {60, 1, 2},
        {31, 1, 2},
        {30, 2, 3},
        {20, 3, 4},
        {4, 15, 16},
        {3, 20, 17},
        {2, 30, 17},
        {1, 60, 17},
        // below 1 s counts as 1 s
        {0, 60, 17},
        {-300, 60, 17},
        {Min32, 60, 17},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(liftsPerMinute(c.period), c.perMinute) << "period " << c.period;
        EXPECT_EQ(liftFrequencyIndex(c.period), c.index) << "period " << c.period;
    }
}

// The upper end of each class is inclusive: 3600 s is still class 0 and 7200 s still class 1.
// Negative durations fall into class 0.
TEST(NioshRules, DurationClassFromTheWorkDuration) {
    const std::pair<int32_t, uint8_t> cases[] = {{Min32, 0}, {0, 0},    {3600, 0},  {3601, 1},
                                                 {7200, 1},  {7201, 2}, {28800, 2}, {Max32, 2}};
    for (const auto& [seconds, cls] : cases) EXPECT_EQ(workDurationClass(seconds), cls) << seconds << " s";
}

// Each row varies one input around a threshold and checks a single term through a pointer to
// member. The duration argument acts as a flag, so 1, 2 and 255 all mean long. F above fmax is not
// clamped: 256 - 256 x 16 / 15 is about -17, which makes the limit negative.
TEST(NioshActionLimit, MultipliersAtTheirBoundaries) {
    struct Case {
        const char* what;
        int32_t H, V, D;
        uint8_t F, longDuration;
        int32_t ActionLimitTerms::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"H at 152 mm", mm(152), mm(914), mm(762), 0, 2, &ActionLimitTerms::hm, 256},
        {"H just above 152 mm", mm(152) + 256, mm(914), mm(762), 0, 2, &ActionLimitTerms::hm, 255},
        {"H 0", 0, mm(914), mm(762), 0, 2, &ActionLimitTerms::hm, 256},
        {"H negative", Min32, mm(914), mm(762), 0, 2, &ActionLimitTerms::hm, 256},
        {"V at 762 mm", mm(381), mm(762), mm(762), 0, 2, &ActionLimitTerms::vm, 65536},
        {"V 1 mm above", mm(381), mm(763), mm(762), 0, 2, &ActionLimitTerms::vm, 65510},
        {"V 1 mm below", mm(381), mm(761), mm(762), 0, 2, &ActionLimitTerms::vm, 65510},
        {"V 762 mm is stooped, short", mm(381), mm(762), mm(762), 0, 0, &ActionLimitTerms::fmax, 15},
        {"V above 762 mm is standing, short", mm(381), mm(762) + 1, mm(762), 0, 0, &ActionLimitTerms::fmax,
         18},
        {"V 762 mm is stooped, long", mm(381), mm(762), mm(762), 0, 1, &ActionLimitTerms::fmax, 12},
        {"V above 762 mm is standing, long", mm(381), mm(762) + 1, mm(762), 0, 255, &ActionLimitTerms::fmax,
         15},
        {"F equal to fmax", mm(381), mm(762), mm(762), 15, 0, &ActionLimitTerms::fm, 0},
        {"F above fmax", mm(381), mm(762), mm(762), 16, 0, &ActionLimitTerms::fm, -17},
        {"F equal to fmax, limit", mm(381), mm(762), mm(762), 12, 1, &ActionLimitTerms::limit, 0},
        {"D at 254 mm", mm(381), mm(914), mm(254), 0, 2, &ActionLimitTerms::dm, 255},
        {"D 0", mm(381), mm(914), 0, 0, 2, &ActionLimitTerms::dm, 255},
        {"D downward", mm(381), mm(914), -mm(762), 0, 2, &ActionLimitTerms::dm, 204},
        {"D most negative", mm(381), mm(914), Min32, 0, 2, &ActionLimitTerms::dm, 255},
        {"D long", mm(381), mm(914), Max32, 0, 2, &ActionLimitTerms::dm, 179},
    };
    for (const Case& c : cases)
        EXPECT_EQ(actionLimit1981Terms(c.H, c.V, c.D, c.F, c.longDuration).*c.field, c.expected) << c.what;
}

// Codes outside the tables must still give a defined result: a frequency row past the end gives 0,
// a duration class past the end gives the same 109 as class 2, and an unknown coupling counts as
// poor. V exactly at 762 mm takes the upper frequency column but still the lower coupling value,
// so the two comparisons differ at that point.
TEST(NioshWeightLimit, MultipliersAtTheirBoundaries) {
    struct Case {
        const char* what;
        int32_t H, V, D;
        uint8_t f, c, k;
        int32_t WeightLimitTerms::*field;
        int32_t expected;
    };
    const Case cases[] = {
        {"H at 254 mm", mm(254), mm(914), mm(762), 0, 2, 2, &WeightLimitTerms::hm, 256},
        {"H just above 254 mm", mm(254) + 256, mm(914), mm(762), 0, 2, 2, &WeightLimitTerms::hm, 255},
        {"H below 254 mm", mm(152), mm(914), mm(762), 0, 2, 2, &WeightLimitTerms::hm, 256},
        {"V at 762 mm", mm(381), mm(762), mm(762), 0, 2, 2, &WeightLimitTerms::vm, 65536},
        {"V 1 mm above", mm(381), mm(763), mm(762), 0, 2, 2, &WeightLimitTerms::vm, 65517},
        {"V a hair below", mm(381), mm(762) - 1, mm(762), 0, 2, 2, &WeightLimitTerms::vm, 65517},
        {"D at 254 mm", mm(381), mm(914), mm(254), 0, 2, 2, &WeightLimitTerms::dm, 256},
        {"D below 254 mm", mm(381), mm(914), mm(100), 0, 2, 2, &WeightLimitTerms::dm, 256},
        {"D downward", mm(381), mm(914), -mm(762), 0, 2, 2, &WeightLimitTerms::dm, 225},
        {"D most negative", mm(381), mm(914), Min32, 0, 2, 2, &WeightLimitTerms::dm, 256},
        {"FM upper column at 762 mm", mm(381), mm(762), mm(762), 10, 2, 2, &WeightLimitTerms::fm, 19},
        {"FM lower column below", mm(381), mm(762) - 1, mm(762), 10, 2, 2, &WeightLimitTerms::fm, 0},
        {"FM 1 hour", mm(381), mm(914), mm(762), 1, 0, 2, &WeightLimitTerms::fm, 124},
        {"FM 2 hours", mm(381), mm(914), mm(762), 1, 1, 2, &WeightLimitTerms::fm, 118},
        {"FM above 15 lifts", mm(381), mm(914), mm(762), 17, 0, 2, &WeightLimitTerms::fm, 0},
        {"FM row beyond the table", mm(381), mm(914), mm(762), 200, 0, 2, &WeightLimitTerms::fm, 0},
        {"FM class beyond the table", mm(381), mm(914), mm(762), 0, 9, 2, &WeightLimitTerms::fm, 109},
        {"CM fair at 762 mm", mm(381), mm(762), mm(762), 0, 2, 1, &WeightLimitTerms::cm, 122},
        {"CM fair above", mm(381), mm(762) + 1, mm(762), 0, 2, 1, &WeightLimitTerms::cm, 128},
        {"CM poor at 762 mm", mm(381), mm(762), mm(762), 0, 2, 0, &WeightLimitTerms::cm, 115},
        {"CM poor above", mm(381), mm(914), mm(762), 0, 2, 0, &WeightLimitTerms::cm, 115},
        {"CM good", mm(381), mm(762), mm(762), 0, 2, 2, &WeightLimitTerms::cm, 128},
        {"CM unknown code is poor", mm(381), mm(914), mm(762), 0, 2, 3, &WeightLimitTerms::cm, 115},
        {"CM code 255 is poor", mm(381), mm(914), mm(762), 0, 2, 255, &WeightLimitTerms::cm, 115},
    };
    for (const Case& c : cases) {
        // Asymmetry is fixed at 0 here, since it has its own test below.
        EXPECT_EQ(weightLimitTerms(c.H, c.V, c.D, 0, c.f, c.c, c.k).*c.field, c.expected) << c.what;
    }
}

// A full turn is 1024 units, and an angle folds to its distance from 0 within half a turn. Each
// unit costs 74: 100 gives 65536 - 7400 = 58136, and 924 is the same angle as -100. Past half a
// turn the value rises again, so 513 counts as 511 and gives 27722.
TEST(NioshWeightLimit, AsymmetryIsItsMagnitudeWithinTheTurn) {
    const std::pair<int32_t, int32_t> cases[] = {
        {0, 65536},    {100, 58136}, {-100, 58136}, {924, 58136}, {1124, 58136}, {256, 46592},
        {-256, 46592}, {512, 27648}, {-512, 27648}, {513, 27722}, {1024, 65536}, {Min32, 65536},
    };
    for (const auto& [a, am] : cases) {
        EXPECT_EQ(weightLimitTerms(mm(381), mm(914), mm(762), a, 0, 2, 2).am, am) << "A " << a;
    }
    // The same folding through the whole rating: -100 and 1124 must rate like 100 at both ends of
    // the lift.
    ErgonomicResults turned = ratedTask(), straight = ratedTask();
    turned[AsymmetryMeasure] = -100, turned[AsymmetryMeasure + 1] = 1024 + 100;
    straight[AsymmetryMeasure] = 100, straight[AsymmetryMeasure + 1] = 100;
    rateLiftingTask(turned), rateLiftingTask(straight);
    // Guards the comparison below, which would also pass if asymmetry were ignored. 108 is the
    // origin limit without any turn.
    EXPECT_LT(straight[WeightLimitMeasure], 108);
    for (int32_t i = WeightLimitMeasure; i < WeightLimitMeasure + 4; ++i)
        EXPECT_EQ(turned[i], straight[i]) << "measure " << i;
}

// A limit of 0 or below gives Max32 whatever the sign of the load, even for a load of 0. For
// positive limits the quotient is cut toward zero (-98 x 200 / 108 = -181) and saturates at either
// end of 32 bits.
TEST(NioshRules, LiftingIndexNeverDividesByALimitOfZeroOrBelow) {
    struct Case {
        int32_t load, limit, index;
    };
    const Case cases[] = {
        {98, 108, 181},  {98, 98, 200},   {-98, 108, -181},   {98, 0, Max32},    {0, 0, Max32},
        {-98, 0, Max32}, {98, -5, Max32}, {98, Min32, Max32}, {Max32, 1, Max32}, {Min32, 1, Min32},
    };
    for (const Case& c : cases)
        EXPECT_EQ(liftingIndex(c.load, c.limit), c.index) << c.load << " / " << c.limit;
}

// At 60 lifts a minute against an fmax of 15, fm is 256 - 1024 = -768, so the 1981 limits turn
// negative, while the 1991 limits stop at 0 and their indexes become Max32.
TEST(NioshTask, PeriodBelowOneSecondIsRatedAsOneSecond) {
    ErgonomicResults oneSecond = ratedTask();
    oneSecond[TaskPeriodMeasure] = 1;
    rateLiftingTask(oneSecond);
    // 60 lifts a minute: the frequency row of more than 15 lifts zeroes both weight limits.
    const int32_t expected[8] = {-358, -243, -1074, -729, 0, 0, Max32, Max32};
    for (int32_t i = 0; i < 8; ++i)
        EXPECT_EQ(oneSecond[ActionLimitMeasure + i], expected[i]) << "measure " << ActionLimitMeasure + i;
    // These periods must match the one-second results in all eight measures, which were checked
    // against fixed numbers just above.
    for (const int32_t period : {0, -300, Min32}) {
        ErgonomicResults m = ratedTask();
        m[TaskPeriodMeasure] = period;
        rateLiftingTask(m);
        for (int32_t i = ActionLimitMeasure; i < ActionLimitMeasure + 8; ++i)
            EXPECT_EQ(m[i], oneSecond[i]) << "period " << period << ", measure " << i;
    }
}

// Where the plain 32-bit products would wrap, the limits keep their exact values.
TEST(NioshRules, FarInputsKeepExactLimits) {
    // Three times fmax and more: vm x t leaves 32 bits, the limit stays negative.
    EXPECT_EQ(fields(actionLimit1981Terms(mm(152), mm(762), mm(762), 60, 1)),
              (std::array<int32_t, 8>{65536, 12, -1024, 204, 256, -52224, -208896, -1275}));
    // A hand at 2100 mm: |V - 762 mm| x 26 leaves 32 bits.
    EXPECT_EQ(actionLimit1981Terms(mm(381), mm(2100), mm(762), 0, 0).vm, 30748);
    // The exact vm must also carry through to the limit that callers receive.
    EXPECT_EQ(actionLimit1981(mm(381), mm(2100), mm(762), 0, 0), 60);
    // A hand at 15 m: t1 x t2 leaves 32 bits.
    EXPECT_EQ(fields(weightLimitTerms(mm(254), mm(15000), mm(254), 0, 0, 0, 2)),
              (std::array<int32_t, 11>{-204986, 256, 65536, 256, 32768, -102493, -204986, 128, 128, -204986,
                                       -710}));
}

// Runs the equations over combinations of extreme inputs to catch wrapped products, which would
// land far outside these bounds.
TEST(NioshRules, AnyInputKeepsTheLimitsWithinTheirBounds) {
    const int32_t extremes[] = {Min32, -mm(20000), -1, 0, mm(762), mm(2100), mm(20000), Max32};
    for (const int32_t H : extremes) {
        for (const int32_t V : extremes) {
            for (const int32_t D : extremes) {
                for (const uint8_t F : {0, 15, 60, 255}) {
                    for (const uint8_t longDuration : {0, 1}) {
                        const int32_t limit = actionLimit1981(H, V, D, F, longDuration);
                        // The lowest value comes from F 255 against an fmax of 12: fm = 256 - 5440
                        // = -5184, with the hand at 762 mm.
                        ASSERT_GE(limit, -8068);
                        // The upper bound is large because two negative factors multiply to a
                        // positive one: V at Min32 is 33530 mm from 762 mm, so vm = 65536 - 33530
                        // x 26 = -806244, and fm is negative as well.
                        ASSERT_LE(limit, 99259);
                    }
                }
                for (const int32_t A : {Min32, -1, 0, 512, Max32}) {
                    for (const uint8_t f : {0, 17, 255}) {
                        for (const uint8_t k : {0, 2, 255}) {
                            const int32_t limit = recommendedWeightLimit(H, V, D, A, f, 2, k);
                            // With V at Min32, vm = 65536 - 33530 x 19 = -571534, and -571534 x
                            // 227 / 65536 is about -1980.
                            ASSERT_GE(limit, -1980);
                            ASSERT_LE(limit, 227);
                        }
                    }
                }
            }
        }
    }
    // Any one task measure at an extreme: no limit at or below 0 reads as an acceptable index.
    for (int32_t measure = HandDistanceMeasure; measure <= CouplingMeasure; ++measure) {
        for (const int32_t value : {Min32, -1, Max32}) {
            // Starts afresh for each value, so that exactly one measure differs from the rated
            // task.
            ErgonomicResults m = ratedTask();
            m[measure] = value;
            rateLiftingTask(m);
            for (int32_t end = 0; end < 2; ++end) {
                // Holds exactly, negative limits included, because the maximum limit is derived
                // from the finished action limit.
                EXPECT_EQ(m[MaximumLimitMeasure + end], 3 * m[ActionLimitMeasure + end]);
                // Dividing by a negative limit would give a negative index, which would read as a
                // very light task, hence the fixed Max32.
                if (m[WeightLimitMeasure + end] <= 0) {
                    EXPECT_EQ(m[LiftingIndexMeasure + end], Max32) << "measure " << measure << " = " << value;
                }
            }
        }
    }
}

}  // namespace

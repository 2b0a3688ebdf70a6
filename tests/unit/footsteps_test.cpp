// The feet and the task of the figure page: the standing foot and its footsteps on placed ankles and
// through the walk of the pose sequence, walking with Space, the travel distance, the fixed task.
#include "ergonomics/footsteps.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ergonomics/task.h"
#include "figure/kinematics.h"
#include "figure/poses.h"
#include "fixmath/fixed_point.h"
#include "shell/keys.h"
#include "tests/support/test_support.h"

namespace {

constexpr int32_t Min32 = INT32_MIN, Max32 = INT32_MAX;

// The figure and its measures.
struct Walker {
    Figure figure;
    ErgonomicResults m;
};

// A figure as at process start (all zero) after the page-entry reset; its measures all 0.
Walker& firstVisit() {
    static Walker walker;
    std::memset(&walker, 0, sizeof walker);
    resetFigure(walker.figure);
    return walker;
}

// One analysed frame: the feet recorded around the figure's kinematics and pose sequence, without
// the drawing, then the footsteps.
void analysedFrame(Walker& w, uint32_t input) {
    recordPreviousFeet(w.figure, w.m);
    computeSegmentMatrices(w.figure);
    if (stepPoseSequence(w.figure)) recordTaskStart(w.figure, w.m);
    trackFootsteps(w.figure, input, w.m);
}

int32_t originY(const Figure& f, int32_t segment) { return f.segmentMatrix[segment].m[7]; }

void setOrigin(Figure& f, int32_t segment, int32_t x, int32_t y, int32_t z) {
    int32_t* m = f.segmentMatrix[segment].m;
    m[3] = x, m[7] = y, m[11] = z;
}

// An ankle placed against its hip: `drop` below it along the pelvis's up axis, `back` behind it
// along the pelvis's back axis.
struct Foot {
    int32_t drop, back;
};

// The pelvis turned a quarter about view x, so its up axis (column 1) is view +z and its back axis
// (column 2) is view -y: reading rows for columns, or view axes for the pelvis's, gets other answers.
// Each ankle also sits 300 to the side of its hip, along the pelvis's x axis, which counts for neither.
void placeFeet(Figure& f, Foot left, Foot right) {
    int32_t* p = f.segmentMatrix[70].m;
    const int32_t pelvis[12] = {65536, 0, 0, 0, 0, 0, -65536, 1000, 0, 65536, 0, 51200};
    std::memcpy(p, pelvis, sizeof pelvis);
    setOrigin(f, 71, -2048, 1000, 51200);
    setOrigin(f, 72, 2048, 1000, 51200);
    setOrigin(f, 75, -2048 - 300, 1000 - left.back, 51200 - left.drop);
    setOrigin(f, 78, 2048 + 300, 1000 - right.back, 51200 - right.drop);
}

// The distance as the 32-bit rule gives it: the sum of squares wraps beyond 16 m.
int32_t travel32(const int32_t from[3], const int32_t to[3]) {
    uint32_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t d = int32_t(uint32_t(to[k]) - uint32_t(from[k])) >> 2;
        sum += uint32_t(d) * uint32_t(d);
    }
    return isqrt(sum) << 2;
}

// True when `distance` is 4 x floor(sqrt(sum of the squared quarter-differences)), worked out exactly.
bool isExactTravel(const int32_t from[3], const int32_t to[3], int32_t distance) {
    uint64_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int64_t d = (int64_t(to[k]) - int64_t(from[k])) >> 2;
        sum += uint64_t(d * d);
    }
    const uint64_t r = uint64_t(distance) >> 2;
    return (distance & 3) == 0 && r * r <= sum && sum < (r + 1) * (r + 1);
}

TEST(TaskMeasures, FixedTaskAndWorkerFillExactlyTheirMeasures) {
    // The rated lift: 98 N from 914 mm up to 1676 mm with the hands 381 mm out at both ends, straight
    // ahead, every 300 s over an 8-hour shift, a good grip, by a woman; lengths in figure units.
    constexpr int32_t Mm = 16;
    const struct {
        int32_t measure, value;
    } task[] = {
        {HandDistanceMeasure, 381 * Mm},
        {HandDistanceMeasure + 1, 381 * Mm},
        {HandDisplacementMeasure, 0},
        {HorizontalLoadMeasure, 0},
        {HandHeightMeasure, 914 * Mm},
        {HandHeightMeasure + 1, 1676 * Mm},
        {VerticalTravelMeasure, 762 * Mm},
        {LoadMeasure, 98},
        {TaskCodeMeasure, 0},
        {GenderMeasure, 0},
        {TaskPeriodMeasure, 300},
        {WorkDurationMeasure, 8 * 3600},
        {AsymmetryMeasure, 0},
        {AsymmetryMeasure + 1, 0},
        {CouplingMeasure, 2},
    };
    // A 35-year-old of 800 N, heat stress index 90.
    const struct {
        int32_t measure, value;
    } worker[] = {{AgeMeasure, 35},    {HeatStressMeasure, 90}, {InjuryHistoryMeasure, 0},
                  {BodyFatMeasure, 0}, {BodyMuscleMeasure, 0},  {BodyWeightMeasure, 800}};
    ErgonomicResults m;
    for (int32_t i = 0; i < MeasureCount; ++i) m[i] = -7 - i;  // stale values from anywhere
    ErgonomicResults expected = m;
    describeLiftingTask(m);
    for (const auto& t : task) expected[t.measure] = t.value;
    for (int32_t i = 0; i < MeasureCount; ++i) EXPECT_EQ(m[i], expected[i]) << i;
    describeWorker(m);
    for (const auto& t : worker) expected[t.measure] = t.value;
    for (int32_t i = 0; i < MeasureCount; ++i) EXPECT_EQ(m[i], expected[i]) << i;
}

TEST(FootstepStanding, TheAnkleFurtherBelowItsHipStands) {
    const struct {
        Foot left, right;
        int32_t standing;
    } cases[] = {
        {{11000, 0}, {10000, 0}, 1},         // the left ankle hangs lower
        {{10000, 0}, {11000, 0}, 0},         // the right ankle hangs lower
        {{10000, 0}, {10000, 0}, 0},         // equal heights: the right foot
        {{10004, 0}, {10000, 0}, 1},         // one quarter-unit lower is enough
        {{10000, 4000}, {10000, -4000}, 0},  // backward and forward do not count as height
        {{-500, 0}, {-600, 0}, 1},           // both above their hips: the lower still stands
    };
    for (const auto& c : cases) {
        for (int32_t before : {0, 1}) {
            Walker& w = firstVisit();
            Figure& f = w.figure;
            w.m[StandingFootMeasure] = before;
            placeFeet(f, c.left, c.right);
            trackFootsteps(f, 0, w.m);
            EXPECT_EQ(w.m[PrevStandingFootMeasure], before);
            EXPECT_EQ(w.m[StandingFootMeasure], c.standing)
                << c.left.drop << " " << c.right.drop << " " << c.left.back;
        }
    }
}

TEST(FootstepStanding, ProjectionIsAlongThePelvisBackAxisInSteps) {
    const struct {
        int32_t back, projection;
    } cases[] = {
        {2816, 2816},
        {-2048, -2048},
        {0, 0},
        // The ankle's offset from the hip is taken in steps of 256 first, rounding toward minus
        // infinity; the back axis is view -y here, so 300 behind reads 512 and 300 ahead reads -256.
        {300, 512},
        {-300, -256},
    };
    for (const auto& c : cases) {
        Walker& w = firstVisit();
        Figure& f = w.figure;
        placeFeet(f, {10000, c.back}, {12000, c.back});
        EXPECT_EQ(footProjection(f, 75, 71), c.projection) << c.back;
        EXPECT_EQ(footProjection(f, 78, 72), c.projection) << c.back;
    }
}

TEST(FootstepChanges, EachChangeScoresTheFootstepOfTheFootThatStood) {
    // Frames in order from page entry: the ankles, then measures 54-58 afterwards.
    const struct {
        Foot left, right;
        int32_t prev, now, start, end, step;
    } frames[] = {
        // First frame: the right foot counts as having stood, so a standing left foot is a change.
        {{11000, 512}, {10000, -1024}, 0, 1, 512, -1024, -1024},
        {{11000, 2048}, {10000, 256}, 1, 1, 512, -1024, -1024},  // no change: nothing scored
        {{10000, 2048}, {11000, 256}, 1, 0, 256, 2048, 1536},    // the left foot went 2048 - 512 back
        {{10000, 0}, {10000, 1280}, 0, 0, 256, 2048, 1536},      // equal: the right foot goes on
        {{12000, -768}, {10000, 1280}, 0, 1, -768, 1280, 1024},  // the right foot went 1280 - 256
        {{12000, 1792}, {10000, 0}, 1, 1, -768, 1280, 1024},
        {{10000, 1792}, {10000, 0}, 1, 0, 0, 1792, 2560},  // equal again: back to the right
    };
    Walker& w = firstVisit();
    Figure& f = w.figure;
    const ErgonomicResults& m = w.m;
    int32_t n = 0;
    for (const auto& c : frames) {
        placeFeet(f, c.left, c.right);
        trackFootsteps(f, 0, w.m);
        EXPECT_EQ(m[PrevStandingFootMeasure], c.prev) << n;
        EXPECT_EQ(m[StandingFootMeasure], c.now) << n;
        EXPECT_EQ(m[StanceStartMeasure], c.start) << n;
        EXPECT_EQ(m[StanceEndMeasure], c.end) << n;
        EXPECT_EQ(m[FootstepMeasure], c.step) << n;
        ++n;
    }
}

TEST(FootstepWalk, TheStandingFootAlternatesThroughTheWalk) {
    Walker& w = firstVisit();
    Figure& f = w.figure;
    const ErgonomicResults& m = w.m;
    int32_t changes = 0, standing = 0;
    for (int32_t frame = 1; frame <= 272; ++frame) {
        analysedFrame(w, 0);
        if (frame == 1) {
            // The rest pose through the identity camera: both legs straight, the right foot stands.
            EXPECT_EQ(m[StandingFootMeasure], 0);
            EXPECT_EQ(m[MidfeetMeasure], 0);
            EXPECT_EQ(m[MidfeetMeasure + 1], -18816);
            EXPECT_EQ(m[MidfeetMeasure + 2], 51200);
            EXPECT_EQ(m[TravelDistanceMeasure], 54544);  // from the eye until the sequence first wraps
        }
        // The foot that stands is the lower one: the hips stay level through the walk.
        const int32_t lower = originY(f, 75) < originY(f, 78) ? 1 : 0;
        if (originY(f, 75) != originY(f, 78) && frame < 200) {
            EXPECT_EQ(m[StandingFootMeasure], lower) << frame;
        }
        if (m[StandingFootMeasure] != standing) {
            // Every 16 frames of the six walking cycles, from frame 23 on, starting with the left foot.
            EXPECT_EQ(frame, 23 + 16 * changes);
            EXPECT_EQ(m[StandingFootMeasure], changes % 2 == 0 ? 1 : 0);
            // Each stance runs from 2816 ahead of the hip to 2048 behind it, a footstep of 304 mm;
            // the first one is counted from the entry's 0.
            EXPECT_EQ(m[StanceStartMeasure], -2816);
            EXPECT_EQ(m[StanceEndMeasure], 2048);
            EXPECT_EQ(m[FootstepMeasure], changes == 0 ? 2048 : 4864);
            standing = m[StandingFootMeasure];
            ++changes;
        }
        // Without Space the feet slide with the pose and the figure stays where it is.
        EXPECT_EQ(f.placement.m[3], 0);
        EXPECT_EQ(f.placement.m[7], 0);
        EXPECT_EQ(f.placement.m[11], 51200);
    }
    EXPECT_EQ(changes, 12);
    // The sequence wrapped in this frame: the task starts here, nothing travelled yet.
    EXPECT_EQ(f.sequenceIndex, 0);
    EXPECT_EQ(m[TravelDistanceMeasure], 0);
}

TEST(FootstepWalk, SpaceMovesThePlacementByTheStandingAnklesMove) {
    const struct {
        bool leftStands;
        uint32_t input;
        int32_t placement[3], shift[3];
    } cases[] = {
        {true, KeySpaceHeld, {0, 0, 51200}, {-300, 125, -2316}},
        {false, KeySpaceHeld, {0, 0, 51200}, {40, -7, 1500}},
        {true, KeySpaceHeld | KeyRightHeld | KeyEscPressed, {10, 20, 30}, {1, 2, 3}},
        {true, ~KeySpaceHeld, {0, 0, 51200}, {0, 0, 0}},  // every other key: no walking
        {false, 0, {0, 0, 51200}, {0, 0, 0}},
        {true, KeySpaceHeld, {Max32 - 10, Min32 + 5, 0}, {100, -100, 0}},  // a long walk wraps
    };
    for (const auto& c : cases) {
        Walker& w = firstVisit();
        Figure& f = w.figure;
        const int32_t lower = c.leftStands ? 11000 : 10000;
        placeFeet(f, {lower, 0}, {21000 - lower, 0});
        ErgonomicResults& m = w.m;
        const int32_t ankle = c.leftStands ? 75 : 78, other = c.leftStands ? 78 : 75;
        const int32_t previous = c.leftStands ? PrevLeftFootMeasure : PrevRightFootMeasure;
        const int32_t otherPrevious = c.leftStands ? PrevRightFootMeasure : PrevLeftFootMeasure;
        int32_t o[3], elsewhere[3];
        segmentOrigin(f, ankle, o);
        segmentOrigin(f, other, elsewhere);
        for (int32_t k = 0; k < 3; ++k) {
            // Where the standing ankle was last frame; the other ankle moved far, which must not count.
            m[previous + k] = o[k] + c.shift[k];
            m[otherPrevious + k] = elsewhere[k] + 99999;
            f.placement.m[4 * k + 3] = c.placement[k];
        }
        trackFootsteps(f, c.input, m);
        ASSERT_EQ(m[StandingFootMeasure], c.leftStands ? 1 : 0);
        const bool walks = (c.input & KeySpaceHeld) != 0;
        for (int32_t k = 0; k < 3; ++k) {
            const int32_t expected = int32_t(uint32_t(c.placement[k]) + uint32_t(walks ? c.shift[k] : 0));
            EXPECT_EQ(f.placement.m[4 * k + 3], expected) << k << " " << c.input;
            // The mid-feet point is of this frame's ankles, before the shift.
            EXPECT_EQ(m[MidfeetMeasure + k], (o[k] + elsewhere[k]) >> 1);
        }
        // The rotation of the placement stays as it is.
        EXPECT_EQ(f.placement.m[0], 65536);
        EXPECT_EQ(f.placement.m[5], 65536);
        EXPECT_EQ(f.placement.m[10], 65536);
        EXPECT_EQ(f.placement.m[1], 0);
    }
}

TEST(FootstepWalk, WithSpaceTheBodyWalksTowardTheEye) {
    Walker& w = firstVisit();
    Figure& f = w.figure;
    analysedFrame(w, 0);  // the visit's first frame takes its previous feet from the zero matrices
    const ErgonomicResults& m = w.m;
    int32_t standing = 0, lastZ = f.placement.m[11], steps = 0;
    for (int32_t frame = 2; frame <= 200; ++frame) {
        analysedFrame(w, KeySpaceHeld);
        EXPECT_EQ(f.placement.m[3], 0);  // the figure walks straight
        if (m[StandingFootMeasure] != standing) {
            standing = m[StandingFootMeasure];
            // Every footstep carries the body forward, toward -z: the first, out of the rest pose, a
            // little, every later one some 120 mm.
            const int32_t advance = lastZ - f.placement.m[11];
            EXPECT_GT(advance, steps == 0 ? 0 : 1500) << frame;
            EXPECT_LT(advance, 2500) << frame;
            lastZ = f.placement.m[11];
            ++steps;
        }
    }
    EXPECT_EQ(steps, 12);
    EXPECT_LT(f.placement.m[11], 51200 - 20000);  // more than 1.25 m in six cycles
}

TEST(FootstepTravel, DistanceIsExactIn64Bits) {
    const struct {
        int32_t from[3], to[3], distance;
    } cases[] = {
        {{0, 0, 0}, {0, -18816, 51200}, 54544},  // the rest pose seen from the eye
        {{0, 0, 0}, {262140, 0, 0}, 262140},
        {{0, 0, 0}, {262144, 0, 0}, 262144},  // 16 m: the 32-bit square wraps to 0 here
        {{100, 200, 300}, {100 + 1200000, 200, 300 + 1600000}, 2000000},
        {{0, 0, 0}, {-1200000, 0, -1600000}, 2000000},
        {{0, 0, 0}, {0, 3, 0}, 0},
        {{0, 0, 0}, {5, 0, 0}, 4},
        {{0, 0, 0}, {-5, 0, 0}, 8},                    // a quarter-difference rounds toward minus infinity
        {{0, 0, 0}, {2147483644, 0, 0}, 2147483644},   // the longest a measure holds
        {{-4, 0, 0}, {2147483644, 0, 0}, 2147483644},  // one step more saturates
        {{Min32, Min32, Min32}, {Max32, Max32, Max32}, 2147483644},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(travelDistance(c.from, c.to), c.distance) << c.to[0] << " " << c.to[1] << " " << c.to[2];
    }
    EXPECT_EQ(travel32(cases[2].from, cases[2].to), 0);
    // Below 16 m the 32-bit rule and the 64-bit one agree everywhere.
    SplitMix random{12345};
    auto next = [&random]() { return random.range(-75499, 75499); };  // |d| < 75500 on each axis: below 16 m
    for (int32_t i = 0; i < 2000; ++i) {
        const int32_t from[3] = {next(), next(), next()};
        const int32_t to[3] = {from[0] + next(), from[1] + next(), from[2] + next()};
        ASSERT_EQ(travelDistance(from, to), travel32(from, to)) << i;
    }
}

TEST(FootstepTravel, AnEndlessWalkWithSpaceStaysExactBeyond16Metres) {
    Walker& w = firstVisit();
    Figure& f = w.figure;
    analysedFrame(w, 0);
    const ErgonomicResults& m = w.m;
    // Walking on through 100 cycles, never reaching the end of the sequence, so the task start stays
    // at the eye while the figure walks toward it, past it and away behind it.
    for (int32_t frame = 2; frame <= 3200; ++frame) {
        if (f.sequenceIndex == 24) f.sequenceIndex = 0;
        analysedFrame(w, KeySpaceHeld);
        ASSERT_TRUE(isExactTravel(&m[TaskStartMidfeetMeasure], &m[MidfeetMeasure], m[TravelDistanceMeasure]))
            << frame;
    }
    EXPECT_EQ(m[TaskStartMidfeetMeasure + 2], 0);
    EXPECT_LT(m[MidfeetMeasure + 2], -262144);  // behind the eye, further than 16 m
    EXPECT_GT(m[TravelDistanceMeasure], 262144);
    EXPECT_NE(m[TravelDistanceMeasure], travel32(&m[TaskStartMidfeetMeasure], &m[MidfeetMeasure]));
}

}  // namespace

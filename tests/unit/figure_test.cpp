// The page-9 figure: the skeleton and its rest pose, the rate rule and the poses, a whole pass of the
// pose sequence, the first two frames' points and pixels, later visits and the walk's placement shift.
#include "figure/figure.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "figure/kinematics.h"
#include "figure/poses.h"
#include "figure/skeleton.h"
#include "shell/screen.h"

namespace {

Screen screen;  // static: what the figure is drawn into

struct Point {
    int32_t x, y, z;
    bool operator==(const Point&) const = default;
};

struct Pixel {
    int32_t column, row;
    bool operator==(const Pixel&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Point& p) {
    return os << '(' << p.x << ", " << p.y << ", " << p.z << ')';
}
std::ostream& operator<<(std::ostream& os, const Pixel& p) {
    return os << '(' << p.column << ", " << p.row << ')';
}

Point origin(const Figure& f, int32_t segment) {
    const int32_t* m = f.segmentMatrix[segment].m;
    return {m[3], m[7], m[11]};
}

Point endOf(const Figure& f, int32_t segment) {
    int32_t e[3];
    segmentEnd(f, segment, e);
    return {e[0], e[1], e[2]};
}

Point axisEndOf(const Figure& f, int32_t segment, int32_t column) {
    int32_t e[3];
    axisEnd(f.segmentMatrix[segment], column, e);
    return {e[0], e[1], e[2]};
}

Pixel projected(const Point& p) {
    const int32_t v[3] = {p.x, p.y, p.z};
    Pixel px{-1, -1};
    EXPECT_TRUE(projectPoint(v, px.column, px.row)) << p;
    return px;
}

// A figure as at process start (all zero) after the page-entry reset.
Figure& firstVisit() {
    static Figure figure;
    std::memset(&figure, 0, sizeof figure);
    resetFigure(figure);
    return figure;
}

// The figure's own part of the page's frames: kinematics, the pose sequence and the drawing. Counts
// the frames in which the sequence wrapped.
int32_t frames(Figure& f, int32_t count) {
    int32_t wraps = 0;
    for (int32_t i = 0; i < count; ++i) {
        computeSegmentMatrices(f);
        wraps += stepPoseSequence(f) ? 1 : 0;
        drawFigure(f, screen.FrameBuffer);
    }
    return wraps;
}

const uint8_t* pixelAt(int32_t column, int32_t row) {
    return screen.FrameBuffer + (size_t(row) * PictureWidth + size_t(column)) * 3;
}

bool pictureIsBlack() {
    for (size_t i = 0; i < PictureBytes; ++i)
        if (screen.FrameBuffer[i] != 0) return false;
    return true;
}

constexpr int32_t Quarter = 16777216;  // a quarter turn in figure angle units

TEST(FigureSkeleton, ResetLoadsTheRestPoseAndKeepsWhatCarriesOver) {
    static Figure f;
    std::memset(&f, 0x5A, sizeof f);
    resetFigure(f);
    EXPECT_EQ(f.angleZ[1], 16777216);
    EXPECT_EQ(f.angleZ[2], 33554432);
    EXPECT_EQ(f.angleZ[3], 50331648);
    EXPECT_EQ(f.angleZ[4], 50331648);  // right upper arm -256
    EXPECT_EQ(f.angleY[75], 50331648);
    EXPECT_EQ(f.angleY[78], 50331648);
    EXPECT_EQ(f.angleY[76], 16777216);
    EXPECT_EQ(f.angleY[77], 16777216);
    EXPECT_EQ(f.angleY[109], 50331648);
    for (int32_t i = 0; i < SegmentCount; ++i) EXPECT_EQ(f.angleX[i], 0) << i;
    Matrix3x4 expectedPlacement, identity;
    matrixIdentity(identity);
    expectedPlacement = identity;
    expectedPlacement.m[11] = 51200;
    EXPECT_EQ(std::memcmp(&f.placement, &expectedPlacement, sizeof(Matrix3x4)), 0);
    EXPECT_EQ(std::memcmp(&f.camera, &identity, sizeof(Matrix3x4)), 0);
    EXPECT_EQ(f.sequenceIndex, 0);
    // Rates, step counter and matrices carry over.
    EXPECT_EQ(f.rateZ[0], 0x5A5A5A5A);
    EXPECT_EQ(f.rateY[109], 0x5A5A5A5A);
    EXPECT_EQ(f.rateX[50], 0x5A5A5A5A);
    EXPECT_EQ(f.stepCounter, 0x5A);
    EXPECT_EQ(f.segmentMatrix[75].m[3], 0x5A5A5A5A);
}

TEST(FigureSkeleton, TreeAndLengthsFollowTheBodyPlan) {
    int32_t roots = 0;
    for (int32_t i = 0; i < SegmentCount; ++i) {
        const SkeletonRow& row = SkeletonTable[size_t(i)];
        if (row.parent == RootParent) {
            ++roots;
            EXPECT_LT(i, 4);
        } else {
            EXPECT_LT(row.parent, i) << i;
        }
    }
    EXPECT_EQ(roots, 4);
    // Every length not named here is 480 (neck, spine, thumbs, fingers, toe bases).
    const struct {
        int32_t length;
        std::vector<int32_t> segments;
    } groups[] = {
        {4000, {0, 2}},
        {4800, {4, 6, 8, 10, 73, 74}},
        {2400, {53}},
        {2080, {69, 70}},
        {6400, {71, 72}},
        {1600, {109}},
        {800, {12, 13, 15, 16, 75, 78}},
        {640, {20, 24, 76, 77}},
        {320, {19, 21, 23, 25, 43, 45, 81, 82, 83, 84, 85,  86,  87,  88,  89,
               90, 91, 92, 93, 94, 95, 96, 97, 98, 99, 100, 101, 102, 104, 105}},
        {160, {103, 106, 107, 108}},
    };
    int32_t expected[SegmentCount];
    for (int32_t& l : expected) l = 480;
    for (const auto& g : groups)
        for (int32_t s : g.segments) expected[s] = g.length;
    for (int32_t i = 0; i < SegmentCount; ++i) EXPECT_EQ(SkeletonTable[size_t(i)].length, expected[i]) << i;
    // Each segment's chain up to the root, as the body plan names the joints.
    const Figure& f = firstVisit();
    const struct {
        int32_t segment, parent;
    } joints[] = {{53, 44}, {4, 0},   {8, 4},   {13, 8},  {12, 8},  {15, 10}, {16, 10}, {69, 68}, {70, 68},
                  {71, 69}, {72, 70}, {73, 71}, {74, 72}, {75, 73}, {76, 73}, {77, 74}, {78, 74}, {109, 60}};
    for (const auto& j : joints) EXPECT_EQ(f.parent[j.segment], j.parent) << j.segment;
}

TEST(FigureKinematics, RestPoseGeometryOnTheFirstFrame) {
    Figure& f = firstVisit();
    frames(f, 1);
    const struct {
        int32_t segment;
        Point end;
    } cases[] = {
        {0, {3968, 0, 51200}},         // right collarbone: 4000 reaches 3968
        {2, {-3968, 0, 51200}},        // left collarbone
        {3, {0, -448, 51200}},         // spine 1
        {4, {3968, -4800, 51200}},     // right upper arm hangs down
        {10, {-3968, -9600, 51200}},   // left forearm
        {13, {3968, -10368, 51200}},   // right palm
        {53, {0, 5504, 51200}},        // top of the head
        {68, {0, -7616, 51200}},       // pelvis centre
        {69, {-2048, -7616, 51200}},   // left pelvis half
        {74, {2048, -18816, 51200}},   // right ankle
        {75, {-2048, -18816, 50432}},  // left forefoot points at the eye
        {76, {-2048, -18816, 51840}},  // left heel points away
        {78, {2048, -18816, 50432}},   // right forefoot
        {108, {3008, -18816, 49728}},  // right little toe, outermost: 160 reaches 128
        {109, {0, -4032, 49600}},      // chest pointer points forward
    };
    for (const auto& c : cases) EXPECT_EQ(endOf(f, c.segment), c.end) << "segment " << c.segment;
    for (int32_t root = 0; root < 4; ++root) EXPECT_EQ(origin(f, root), (Point{0, 0, 51200}));
    // The rest pose is its own mirror image across the figure's middle: every bone has a twin (or is
    // itself) with both ends mirrored in x, up to the rounding of the 45-degree thumbs (a few units).
    const auto mirrors = [](const Point& p, const Point& q) {
        return std::abs(p.x + q.x) <= 8 && p.y == q.y && p.z == q.z;
    };
    for (int32_t s = 0; s < SegmentCount; ++s) {
        bool twin = false;
        for (int32_t t = 0; t < SegmentCount && !twin; ++t)
            twin = mirrors(origin(f, s), origin(f, t)) && mirrors(endOf(f, s), endOf(f, t));
        EXPECT_TRUE(twin) << "segment " << s;
    }
    EXPECT_EQ(origin(f, 75), (Point{-2048, -18816, 51200}));
    EXPECT_EQ(origin(f, 78), (Point{2048, -18816, 51200}));
}

TEST(FigureKinematics, FirstFrameProjectsThroughTheIdentityCamera) {
    Figure& f = firstVisit();
    std::memset(screen.FrameBuffer, 0, PictureBytes);
    frames(f, 1);
    EXPECT_EQ(projected(origin(f, 0)), (Pixel{320, 240}));
    EXPECT_EQ(projected(origin(f, 75)), (Pixel{308, 123}));
    EXPECT_EQ(projected(origin(f, 78)), (Pixel{332, 123}));
    EXPECT_EQ(projected(endOf(f, 53)), (Pixel{320, 274}));
    EXPECT_EQ(projected(axisEndOf(f, 3, 1)), (Pixel{384, 240}));  // reference line 2
    EXPECT_EQ(projected(origin(f, 70)), (Pixel{320, 193}));       // reference line 4
    EXPECT_EQ(projected(axisEndOf(f, 70, 2)), (Pixel{320, 201}));
    EXPECT_EQ(projected(axisEndOf(f, 17, 1)), (Pixel{384, 232}));  // reference line 1
    // Along the root row the collarbone (red) lies over the first part of reference line 2 (blue).
    const struct {
        Pixel at;
        uint8_t blue, green, red;
    } pixels[] = {
        {{330, 240}, 0, 0, 255}, {{360, 240}, 255, 0, 0}, {{384, 240}, 255, 0, 0}, {{385, 240}, 0, 0, 0},
        {{320, 274}, 0, 0, 255}, {{308, 123}, 0, 0, 255}, {{360, 193}, 255, 0, 0}, {{340, 300}, 0, 0, 0},
    };
    for (const auto& p : pixels) {
        const uint8_t* px = pixelAt(p.at.column, p.at.row);
        EXPECT_EQ(px[0], p.blue) << p.at;
        EXPECT_EQ(px[1], p.green) << p.at;
        EXPECT_EQ(px[2], p.red) << p.at;
    }
}

TEST(FigureKinematics, SecondFrameSeesThroughTheCamera) {
    Figure& f = firstVisit();
    frames(f, 1);
    setFigureCamera(f, 0, 20, 30);
    const int32_t rotation[3][3] = {{63940, -11992, -7884}, {11901, 64428, -1464}, {8022, 0, 65040}};
    for (int32_t r = 0; r < 3; ++r) {
        for (int32_t c = 0; c < 3; ++c) EXPECT_EQ(f.camera.m[4 * r + c], rotation[r][c]) << r << c;
        EXPECT_EQ(f.camera.m[4 * r + 3], 0);
    }
    frames(f, 1);
    const struct {
        Point point;
        Point expected;
        Pixel pixel;
    } cases[] = {
        {origin(f, 0), {-6160, -1144, 50812}, {282, 233}},
        {origin(f, 75), {-4733, -20024, 50561}, {291, 114}},
        {origin(f, 78), {-736, -19281, 51062}, {316, 120}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.point, c.expected);
        EXPECT_EQ(projected(c.point), c.pixel) << c.point;
    }
}

TEST(FigureKinematics, NothingAtOrBehindTheEyeIsDrawn) {
    const int32_t atEye[3] = {5, 5, 0}, behind[3] = {5, 5, -1}, ahead[3] = {-640, 480, 1};
    int32_t column = 7, row = 7;
    EXPECT_FALSE(projectPoint(atEye, column, row));
    EXPECT_FALSE(projectPoint(behind, column, row));
    EXPECT_EQ((Pixel{column, row}), (Pixel{7, 7}));
    ASSERT_TRUE(projectPoint(ahead, column, row));
    EXPECT_EQ((Pixel{column, row}), (Pixel{-204480, 153840}));
    // The whole figure behind the eye leaves the picture black; around the eye (some ends in front,
    // some behind, some far off the window) it draws without fault.
    for (int32_t depth : {-51200, 0, 3000, 12000, -8000}) {
        Figure& f = firstVisit();
        f.placement.m[11] = depth;
        std::memset(screen.FrameBuffer, 0, PictureBytes);
        frames(f, 2);
        if (depth < -4000) {
            EXPECT_TRUE(pictureIsBlack()) << depth;
        }
    }
}

TEST(FigurePoses, RateTowardTakesTheShorterWayInEightSteps) {
    const struct {
        int32_t current, target, rate;
    } cases[] = {
        {0, 65470464, -204800},  // target -25
        {0, 13107200, 1638400},  // target 200
        {16777216, 16777216, 0},
        {-16777216, 50331648, 0},  // a whole turn apart
        {0, 33554432, 4194304},    // exactly half a turn: not folded
        {0, -33554432, -4194304},
        {0, 33554440, -4194303},  // just past half a turn: folded
        {0, -33554440, 4194303},
        {0, 7, 0},  // the shift rounds toward minus infinity
        {0, -7, -1},
        {50331648, 0, 2097152},  // -256 back to 0 the short way
        {-1638400, 0, 204800},
        {2147483647, -2147483647 - 1, 0},    // the difference wraps at 32 bits
        {0, 2 * 67108864 + 65536, 8396800},  // two turns away: eight steps come back one turn
    };
    for (const auto& c : cases)
        EXPECT_EQ(rateToward(c.current, c.target), c.rate) << c.current << " -> " << c.target;
    // Eight steps of the rate land on the target or a whole turn from it.
    for (const auto& c : cases) {
        const uint32_t reached = uint32_t(c.current) + 8u * uint32_t(rateToward(c.current, c.target));
        const uint32_t miss = (uint32_t(c.target) - reached) & 0x3FFFFFFu;
        EXPECT_LT(miss, 8u) << c.current << " -> " << c.target;
    }
}

// A pose of the library held from the rest pose: eight frames glide to it, the ninth shows it.
const Figure& posed(char key) {
    static Figure f;
    f = firstVisit();
    applyPose(f, key);
    for (int32_t i = 0; i < FramesPerPose; ++i) computeSegmentMatrices(f);
    applyPose(f, key);  // at the targets: every rate 0
    computeSegmentMatrices(f);
    return f;
}

// True when every bone of `a` has a twin in `b` with both ends mirrored across the figure's middle
// (x negated), up to the rounding of bones that are not square to the axes.
bool mirrorImages(const Figure& a, const Figure& b) {
    const auto mirrors = [](const Point& p, const Point& q) {
        return std::abs(p.x + q.x) <= 8 && std::abs(p.y - q.y) <= 8 && std::abs(p.z - q.z) <= 8;
    };
    for (int32_t s = 0; s < SegmentCount; ++s) {
        bool twin = false;
        for (int32_t t = 0; t < SegmentCount && !twin; ++t)
            twin = mirrors(origin(a, s), origin(b, t)) && mirrors(endOf(a, s), endOf(b, t));
        if (!twin) return false;
    }
    return true;
}

TEST(FigurePoses, StandingIsTheRestPose) {
    static Figure rest;
    rest = firstVisit();
    frames(rest, 1);
    for (char key : {'s', 'j'}) {
        Figure f = rest;
        applyPose(f, key);
        for (int32_t i = 0; i < SegmentCount; ++i) {
            EXPECT_EQ(f.rateZ[i], 0) << key << " " << i;
            EXPECT_EQ(f.rateY[i], 0) << key << " " << i;
            EXPECT_EQ(f.rateX[i], 0) << key << " " << i;
        }
        EXPECT_EQ(std::memcmp(posed(key).segmentMatrix, rest.segmentMatrix, sizeof rest.segmentMatrix), 0);
    }
}

TEST(FigurePoses, TheWalkingPhasesMirrorEachOtherAndLiftTheFeetInTurn) {
    static Figure phase[4];
    for (int32_t k = 0; k < 4; ++k) phase[k] = posed(char('0' + k));
    // Half a cycle apart, the two sides swap; a phase is no mirror image of itself.
    EXPECT_TRUE(mirrorImages(phase[0], phase[2]));
    EXPECT_TRUE(mirrorImages(phase[2], phase[0]));
    EXPECT_TRUE(mirrorImages(phase[1], phase[3]));
    EXPECT_TRUE(mirrorImages(phase[3], phase[1]));
    for (int32_t k = 0; k < 4; ++k) EXPECT_FALSE(mirrorImages(phase[k], phase[k])) << k;
    // One foot carries the body, the other swings above it: the left in phases 0 and 3, the right
    // in 1 and 2.
    const bool leftLifted[4] = {true, false, false, true};
    for (int32_t k = 0; k < 4; ++k) {
        const int32_t left = origin(phase[k], 75).y, right = origin(phase[k], 78).y;
        EXPECT_EQ(left > right, leftLifted[k]) << k;
        EXPECT_GT(std::abs(left - right), 200) << k;
    }
}

// The cosine of the angle between two segments' directions, 65536 = 1.
int64_t cosineBetween(const Figure& f, int32_t a, int32_t b) {
    int64_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) sum += int64_t(f.segmentMatrix[a].m[4 * k]) * f.segmentMatrix[b].m[4 * k];
    return sum >> 16;
}

TEST(FigurePoses, TheCrouchBendsHipsAndKneesSquareAndLeansTheTrunk) {
    const Figure& f = posed('c');
    EXPECT_TRUE(mirrorImages(f, f));  // both sides alike
    // Each thigh square to the trunk (spine 1) and each shank square to its thigh; the spine itself
    // stays straight down to spine 4.
    for (int32_t side = 0; side < 2; ++side) {
        EXPECT_LT(std::abs(cosineBetween(f, 71 + side, 3)), 600) << side;
        EXPECT_LT(std::abs(cosineBetween(f, 73 + side, 71 + side)), 600) << side;
    }
    EXPECT_GT(cosineBetween(f, 3, 17), 65400);
    // The pelvis hangs an eighth of a turn back from the shoulders, and the head bows forward.
    const Point shoulders = origin(f, 0), pelvis = endOf(f, 68), head = endOf(f, 53);
    EXPECT_GT(pelvis.z - shoulders.z, 0);
    EXPECT_NEAR(pelvis.z - shoulders.z, shoulders.y - pelvis.y, 64);
    EXPECT_LT(head.z, shoulders.z - 1000);
}

TEST(FigurePoses, StandAndItsTwinAgreeAwayFromRestAndOtherKeysKeepTheRates) {
    Figure& f = firstVisit();
    applyPose(f, 'c');
    frames(f, 5);
    static Figure twin;
    twin = f;
    applyPose(f, 's');
    applyPose(twin, 'j');
    EXPECT_EQ(std::memcmp(f.rateZ, twin.rateZ, sizeof f.rateZ), 0);
    EXPECT_EQ(std::memcmp(f.rateY, twin.rateY, sizeof f.rateY), 0);
    EXPECT_EQ(std::memcmp(f.rateX, twin.rateX, sizeof f.rateX), 0);
    EXPECT_EQ(f.rateY[3], -5 * 128 * 8192 / 8);  // five of eight crouch steps taken: back from 80
    twin = f;
    f.stepCounter = 6;
    applyPose(f, 'x');
    EXPECT_EQ(f.stepCounter, 0);
    EXPECT_EQ(std::memcmp(f.rateY, twin.rateY, sizeof f.rateY), 0);
}

TEST(FigureSequence, AWholePassReturnsExactlyToRest) {
    Figure& f = firstVisit();
    static Figure rest;
    rest = f;
    // The first nine frames show the rest pose; the first pose is applied at the end of the eighth.
    frames(f, 1);
    static Figure first;
    first = f;
    frames(f, 7);
    EXPECT_EQ(f.sequenceIndex, 1);
    EXPECT_EQ(f.stepCounter, 0);
    EXPECT_EQ(std::memcmp(f.angleY, rest.angleY, sizeof f.angleY), 0);
    frames(f, 1);
    EXPECT_EQ(std::memcmp(f.segmentMatrix, first.segmentMatrix, sizeof f.segmentMatrix), 0);
    // 272 frames after the first pose the angles are back, exactly; the crouch was on the way.
    bool crouched = false;
    for (int32_t frame = 10; frame <= 280; ++frame) {
        // The sequence wraps once, at the end of frame 272.
        EXPECT_EQ(frames(f, 1), frame == 272 ? 1 : 0) << frame;
        crouched = crouched || f.angleY[3] == storedAngle(128);
        if (frame == 16) {
            // Pose "0" reached exactly, each angle the short way from rest.
            EXPECT_EQ(f.angleX[8], Quarter);
            EXPECT_EQ(f.angleX[10], -Quarter);
            EXPECT_EQ(f.angleY[73], storedAngle(200));
            EXPECT_EQ(f.angleY[71], -100 * 65536);
            EXPECT_EQ(f.angleY[4], storedAngle(20));
        }
        if (frame == 272) {
            EXPECT_EQ(f.sequenceIndex, 0);
            EXPECT_NE(origin(f, 75).y, -18816);  // the matrices still show the last step out of the crouch
        }
    }
    EXPECT_TRUE(crouched);
    EXPECT_EQ(f.sequenceIndex, 1);
    for (int32_t i = 0; i < SegmentCount; ++i) {
        EXPECT_EQ(f.angleZ[i], rest.angleZ[i]) << i;
        EXPECT_EQ(f.angleY[i], rest.angleY[i]) << i;
        EXPECT_EQ(f.angleX[i], rest.angleX[i]) << i;
    }
}

TEST(FigureSequence, ALaterVisitCarriesRatesCounterAndMatricesOver) {
    Figure& f = firstVisit();
    frames(f, 100);  // mid-walk: rates set, counter part-way
    static Figure left;
    left = f;
    ASSERT_NE(left.stepCounter, 0);
    resetFigure(f);
    EXPECT_EQ(std::memcmp(f.rateY, left.rateY, sizeof f.rateY), 0);
    EXPECT_EQ(f.stepCounter, left.stepCounter);
    EXPECT_EQ(std::memcmp(f.segmentMatrix, left.segmentMatrix, sizeof f.segmentMatrix), 0);
    EXPECT_EQ(f.angleY[73], 0);
    ASSERT_NE(left.rateY[73], 0);
    ASSERT_GE(left.stepCounter, 1);
    ASSERT_LE(left.stepCounter, 6);
    frames(f, 1);
    // The angles restart from rest and move by the old rates at once.
    EXPECT_EQ(f.angleY[73], left.rateY[73]);
    // The first pose of the new pass arrives when the old counter reaches 8.
    frames(f, FramesPerPose - left.stepCounter - 2);
    EXPECT_EQ(f.sequenceIndex, 0);
    frames(f, 1);
    EXPECT_EQ(f.sequenceIndex, 1);
}

TEST(FigurePlacement, AShiftMovesTheRootPointAndWrapsAt32Bits) {
    const struct {
        int32_t from[3], shift[3], to[3];
    } cases[] = {
        {{0, 0, 51200}, {-300, 125, -2316}, {-300, 125, 48884}},
        {{2147483647 - 10, -2147483647 - 1 + 5, 0},
         {100, -100, 0},
         {-2147483647 - 1 + 89, 2147483647 - 94, 0}},
    };
    for (const auto& c : cases) {
        Figure& f = firstVisit();
        for (int32_t k = 0; k < 3; ++k) f.placement.m[4 * k + 3] = c.from[k];
        static Figure before;
        before = f;
        shiftPlacement(f, c.shift);
        for (int32_t k = 0; k < 3; ++k) EXPECT_EQ(f.placement.m[4 * k + 3], c.to[k]) << k;
        // The rotation stays, and so does everything else.
        for (int32_t k = 0; k < 3; ++k) f.placement.m[4 * k + 3] = c.from[k];
        EXPECT_EQ(std::memcmp(&f, &before, sizeof f), 0);
    }
}

}  // namespace

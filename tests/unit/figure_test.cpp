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

TEST(FigurePoses, EachPoseFromTheRestPose) {
    // The rates that are not 0, in 1/1024 turn per eight frames (a rate is value * 8192).
    struct Rate {
        int32_t segment;
        char angle;
        int32_t value;
    };
    const struct {
        char key;
        std::vector<Rate> rates;
    } cases[] = {
        {'0',
         {{1, 'y', -25},
          {4, 'y', 20},
          {6, 'y', 20},
          {8, 'y', -40},
          {8, 'x', 256},
          {10, 'y', -40},
          {10, 'x', -256},
          {71, 'y', -100},
          {73, 'y', 200}}},
        {'1',
         {{1, 'y', -25},
          {6, 'y', 30},
          {8, 'y', -50},
          {8, 'x', 256},
          {10, 'y', -15},
          {10, 'x', -256},
          {71, 'y', -50},
          {74, 'y', 100}}},
        {'2',
         {{1, 'y', -25},
          {4, 'y', 20},
          {6, 'y', 20},
          {8, 'y', -40},
          {8, 'x', 256},
          {10, 'y', -40},
          {10, 'x', -256},
          {72, 'y', -100},
          {74, 'y', 200}}},
        {'3',
         {{1, 'y', -25},
          {4, 'y', 30},
          {8, 'y', -15},
          {8, 'x', 256},
          {10, 'y', -50},
          {10, 'x', -256},
          {72, 'y', -50},
          {73, 'y', 100}}},
        {'s', {}},
        {'j', {}},
        {'c',
         {{1, 'y', -132}, {3, 'y', 128}, {71, 'y', -256}, {72, 'y', -256}, {73, 'y', 256}, {74, 'y', 256}}},
    };
    for (const auto& c : cases) {
        Figure& f = firstVisit();
        f.stepCounter = 5;
        for (int32_t i = 0; i < SegmentCount; ++i) f.rateZ[i] = f.rateY[i] = f.rateX[i] = 99;
        applyPose(f, c.key);
        EXPECT_EQ(f.stepCounter, 0);
        int32_t expected[3][SegmentCount] = {};
        for (const Rate& r : c.rates)
            expected[r.angle == 'z' ? 0 : r.angle == 'y' ? 1 : 2][r.segment] = r.value * 8192;
        for (int32_t i = 0; i < SegmentCount; ++i) {
            EXPECT_EQ(f.rateZ[i], expected[0][i]) << c.key << " z " << i;
            EXPECT_EQ(f.rateY[i], expected[1][i]) << c.key << " y " << i;
            EXPECT_EQ(f.rateX[i], expected[2][i]) << c.key << " x " << i;
        }
    }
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

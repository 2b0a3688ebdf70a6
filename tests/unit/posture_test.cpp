// Posture analysis: the rest pose under both cameras, single joints moved one at a time, the score
// bands at their edges, the three RULA tables and their clamps, and the pose library's postures.
#include "ergonomics/posture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "figure/figure.h"
#include "figure/kinematics.h"
#include "figure/poses.h"

namespace {

enum class Camera { Identity, Page };

// Measures 0-53 of the rest pose: only the scores read 1.
std::vector<int32_t> restMeasures() {
    std::vector<int32_t> m(54, 0);
    for (int32_t k : {2, 3, 12, 13, 20, 21, 28, 29, 34, 35, 37, 43, 49, 52, 53}) m[size_t(k)] = 1;
    return m;
}

// A figure as at process start after the page-entry reset, its camera set as the page leaves it.
Figure& restFigure(Camera camera) {
    static Figure figure;
    std::memset(&figure, 0, sizeof figure);
    resetFigure(figure);
    if (camera == Camera::Page) setFigureCamera(figure, 0, 20, 30);
    return figure;
}

// The posture measures of the figure's matrices and twist angles as they are.
const ErgonomicResults& analysed(const Figure& f) {
    static ErgonomicResults m;
    m = {};
    analysePosture(f, m);
    return m;
}

// The same after this frame's kinematics.
const ErgonomicResults& measure(Figure& f) {
    computeSegmentMatrices(f);
    return analysed(f);
}

TEST(PostureRest, IdentityCameraReadsUpright) {
    Figure& f = restFigure(Camera::Identity);
    const ErgonomicResults& m = measure(f);
    const std::vector<int32_t> expected = restMeasures();
    for (int32_t k = 0; k < 54; ++k) EXPECT_EQ(m[k], expected[size_t(k)]) << "measure " << k;
    EXPECT_EQ(dot28(f.segmentMatrix[4], 0, f.segmentMatrix[17], 0), 1 << 28);
}

TEST(PostureRest, PageCameraLeavesTheSmallestAngleWhereAxesFallShortOfUnit) {
    Figure& f = restFigure(Camera::Page);
    const ErgonomicResults& m = measure(f);
    // The rotated axes are a little short of unit length: two coinciding directions give less than
    // 2^28, the root loses its last unit and acos1024(255) = 14 shows up. The scores are unchanged.
    EXPECT_EQ(dot28(f.segmentMatrix[4], 0, f.segmentMatrix[17], 0), 268423453);
    std::vector<int32_t> expected = restMeasures();
    for (int32_t k : {0, 1, 10, 11, 18, 19, 22, 23}) expected[size_t(k)] = 14;
    for (int32_t k = 0; k < 54; ++k) EXPECT_EQ(m[k], expected[size_t(k)]) << "measure " << k;
}

// One posture made from the rest pose by setting some joint angles (1/1024 turn, kept signed so a
// negative twist stays negative), and what it must measure.
struct Joint {
    int32_t segment;
    char axis;  // 'Z', 'Y' or 'X'
    int32_t turn;
};
struct Measure {
    int32_t index, value;
};
enum class Moved { RightArm, LeftArm, NeckTrunk, Several };
struct PostureCase {
    const char* what;
    Moved moved;
    std::vector<Joint> joints;
    std::vector<Measure> exact;
    std::vector<Measure> angles;  // within the arc-cosine table's steps
};

const std::vector<PostureCase>& postureCases() {
    static const std::vector<PostureCase> cases = {
        {"right upper arm forward 100",
         Moved::RightArm,
         {{4, 'Y', -100}},
         {{2, 2}, {34, 2}, {52, 2}},
         {{0, 100}}},
        {"right upper arm back 300",
         Moved::RightArm,
         {{4, 'Y', 300}},
         {{2, 4}, {34, 3}, {52, 3}},
         {{0, 724}}},
        {"right arm abducted 128", Moved::RightArm, {{4, 'Z', -128}}, {{2, 1}, {6, 1}, {16, 1}, {34, 2}}, {}},
        {"right collarbone up 30", Moved::RightArm, {{0, 'Z', 30}}, {{4, 1}, {34, 2}}, {}},
        {"right collarbone up 20", Moved::RightArm, {{0, 'Z', 20}}, {{4, 0}, {34, 1}}, {}},
        {"right elbow 150", Moved::RightArm, {{8, 'Y', -150}}, {{12, 1}, {34, 1}}, {{10, 150}}},
        {"right elbow 300", Moved::RightArm, {{8, 'Y', -300}}, {{12, 2}, {34, 2}}, {{10, 300}}},
        {"right forearm out to the side",
         Moved::RightArm,
         {{8, 'Z', 128}},
         {{14, 0}, {16, 1}, {34, 2}},
         {{10, 128}}},
        {"right wrist across the midline",
         Moved::RightArm,
         {{8, 'Z', -200}},
         {{14, 1}, {16, 0}, {34, 2}},
         {{10, 200}}},
        {"right wrist flexed 30", Moved::RightArm, {{13, 'Y', 30}}, {{20, 2}, {24, 0}, {34, 2}}, {{18, 30}}},
        {"right wrist extended 60", Moved::RightArm, {{13, 'Y', -60}}, {{20, 3}, {34, 2}}, {{18, 60}}},
        {"right wrist side-bent 40",
         Moved::RightArm,
         {{13, 'Z', 40}},
         {{20, 1}, {24, 1}, {34, 2}},
         {{22, 40}}},
        {"right wrist side-bent 25", Moved::RightArm, {{13, 'Z', 25}}, {{24, 0}, {34, 1}}, {{22, 25}}},
        {"right twist 400", Moved::RightArm, {{8, 'X', 400}}, {{26, 400}, {28, 2}, {34, 2}}, {}},
        {"right twist -400", Moved::RightArm, {{8, 'X', -400}}, {{26, -400}, {28, 1}, {34, 1}}, {}},
        {"left upper arm forward 200",
         Moved::LeftArm,
         {{6, 'Y', -200}},
         {{3, 3}, {35, 2}, {53, 2}},
         {{1, 200}}},
        {"left arm abducted 128", Moved::LeftArm, {{6, 'Z', 128}}, {{7, 1}, {17, 1}, {35, 2}}, {}},
        {"left collarbone up 30", Moved::LeftArm, {{2, 'Z', 482}}, {{5, 1}, {35, 2}}, {}},
        {"left elbow 300", Moved::LeftArm, {{10, 'Y', -300}}, {{13, 2}, {35, 2}}, {{11, 300}}},
        {"left forearm out to the side", Moved::LeftArm, {{10, 'Z', -128}}, {{15, 0}, {17, 1}, {35, 2}}, {}},
        {"left wrist across the midline", Moved::LeftArm, {{10, 'Z', 200}}, {{15, 1}, {17, 0}, {35, 2}}, {}},
        {"left wrist flexed 60", Moved::LeftArm, {{15, 'Y', 60}}, {{21, 3}, {35, 2}}, {{19, 60}}},
        {"left wrist side-bent 40", Moved::LeftArm, {{15, 'Z', -40}}, {{25, 1}, {35, 2}}, {{23, 40}}},
        {"left twist -400 reads mirrored",
         Moved::LeftArm,
         {{10, 'X', -400}},
         {{27, 400}, {29, 2}, {35, 2}},
         {}},
        {"neck forward 40",
         Moved::NeckTrunk,
         {{1, 'Y', -40}},
         {{37, 2}, {49, 2}, {52, 2}, {53, 2}},
         {{36, 40}}},
        {"neck back 40", Moved::NeckTrunk, {{1, 'Y', 40}}, {{37, 4}, {49, 5}, {52, 4}}, {{36, 984}}},
        {"neck forward 100", Moved::NeckTrunk, {{1, 'Y', -100}}, {{37, 3}, {49, 3}}, {{36, 100}}},
        {"neck twist 61", Moved::NeckTrunk, {{1, 'X', 61}}, {{38, 61}, {39, 1}, {49, 2}}, {}},
        {"neck twist 60", Moved::NeckTrunk, {{1, 'X', 60}}, {{38, 60}, {39, 0}, {49, 1}}, {}},
        {"neck side-bent 40", Moved::NeckTrunk, {{1, 'Z', 296}}, {{41, 1}, {49, 2}}, {{40, 40}}},
        {"trunk forward 100 on the pelvis",
         Moved::NeckTrunk,
         {{70, 'X', 100}},
         {{43, 3}, {44, 100}, {45, 1}, {49, 5}, {52, 4}},
         {{42, 100}}},
        {"trunk back 100 on the pelvis",
         Moved::NeckTrunk,
         {{70, 'X', -100}},
         {{43, 4}, {44, -100}, {45, 0}, {49, 5}},
         {{42, 924}}},
        {"trunk side-bent 40", Moved::NeckTrunk, {{70, 'Z', 296}}, {{43, 1}, {47, 1}, {49, 2}}, {{46, 40}}},
        // Upper arm 3 + raised, lower arm 1 + across, wrist 3 + side-bent, twist 2; neck 3 + twisted,
        // trunk 3 + twisted: Table A (4, 2, 4, 2) = 5, Table B (4, 4, 1) = 7, Table C (5, 7) = 7.
        {"everything at once",
         Moved::Several,
         {{0, 'Z', 30},
          {4, 'Y', -200},
          {8, 'Z', -200},
          {13, 'Y', 60},
          {13, 'Z', 40},
          {8, 'X', 400},
          {1, 'Y', -100},
          {1, 'X', 61},
          {70, 'X', 100}},
         {{2, 3},
          {4, 1},
          {14, 1},
          {20, 3},
          {24, 1},
          {28, 2},
          {34, 5},
          {35, 1},
          {37, 3},
          {39, 1},
          {43, 3},
          {45, 1},
          {49, 7},
          {52, 7},
          {53, 5}},
         {}},
    };
    return cases;
}

void apply(Figure& f, const std::vector<Joint>& joints) {
    for (const Joint& j : joints) {
        const int32_t value = j.turn * 65536;
        if (j.axis == 'Z') f.angleZ[j.segment] = value;
        if (j.axis == 'Y') f.angleY[j.segment] = value;
        if (j.axis == 'X') f.angleX[j.segment] = value;
    }
}

// The measures a posture case may change: the moved side's arm and both grand scores, or neck,
// trunk and every score after Table A.
bool mayChange(Moved moved, int32_t k) {
    switch (moved) {
        case Moved::RightArm:
            return (k <= 35 && k % 2 == 0) || k == 52;
        case Moved::LeftArm:
            return (k <= 35 && k % 2 == 1) || k == 53;
        case Moved::NeckTrunk:
            return k >= 36;
        case Moved::Several:
            return true;
    }
    return true;
}

TEST(PostureJoints, EachJointMovesItsOwnMeasures) {
    const std::vector<int32_t> rest = restMeasures();
    for (Camera camera : {Camera::Identity, Camera::Page}) {
        for (const PostureCase& c : postureCases()) {
            SCOPED_TRACE(std::string(c.what) +
                         (camera == Camera::Page ? ", page camera" : ", identity camera"));
            Figure& f = restFigure(camera);
            apply(f, c.joints);
            const ErgonomicResults& m = measure(f);
            for (const Measure& e : c.exact) EXPECT_EQ(m[e.index], e.value) << "measure " << e.index;
            for (const Measure& e : c.angles) EXPECT_NEAR(m[e.index], e.value, 3) << "measure " << e.index;
            // With the camera that keeps the axes unit long, nothing else leaves its rest value.
            if (camera == Camera::Page) continue;
            for (int32_t k = 0; k < 54; ++k) {
                if (mayChange(c.moved, k)) continue;
                EXPECT_EQ(m[k], rest[size_t(k)]) << "measure " << k;
            }
        }
    }
}

TEST(PostureJoints, WristDistanceFromTheMidPlaneRoundsDown) {
    // The wrist points are moved by hand against spine 4's origin; the trunk's y axis is exactly +x.
    const struct {
        int32_t thumb, dx, measure, across;
    } cases[] = {
        {12, 0, 14, 0},   {12, -1, 14, 1},  // one unit left of the plane already counts
        {12, 255, 14, 0}, {16, 0, 15, 0},  {16, 255, 15, 0}, {16, 256, 15, 1}, {16, -5000, 15, 0},
    };
    for (const auto& c : cases) {
        Figure& f = restFigure(Camera::Identity);
        computeSegmentMatrices(f);
        f.segmentMatrix[c.thumb].m[3] = f.segmentMatrix[17].m[3] + c.dx;
        EXPECT_EQ(analysed(f)[c.measure], c.across) << "thumb " << c.thumb << " dx " << c.dx;
    }
}

TEST(PostureJoints, ExtremeMatricesStayDefinedAndInsideTheTables) {
    // Frames far from unit length and points far apart: every product must stay defined (the
    // sanitizer build checks) and every score inside its table.
    const int32_t fills[] = {INT32_MIN, INT32_MAX, -65536, 1 << 30};
    for (int32_t fill : fills) {
        Figure& f = restFigure(Camera::Identity);
        for (Matrix3x4& m : f.segmentMatrix)
            for (int32_t e = 0; e < 12; ++e) m.m[e] = (e % 3 == 0) ? fill : int32_t(0u - uint32_t(fill));
        for (int32_t& a : f.angleX) a = fill;
        const ErgonomicResults& m = analysed(f);
        for (int32_t side = 0; side < 2; ++side) {
            EXPECT_GE(m[2 + side], 1);
            EXPECT_LE(m[2 + side], 4);
            EXPECT_GE(m[34 + side], 1);
            EXPECT_LE(m[34 + side], 9);
            EXPECT_GE(m[52 + side], 1);
            EXPECT_LE(m[52 + side], 7);
        }
        EXPECT_GE(m[49], 1);
        EXPECT_LE(m[49], 9);
        EXPECT_GE(m[36], 0);
        EXPECT_LE(m[36], 1023);
    }
}

struct Band {
    int32_t angle, score;
};

void expectBands(int32_t (*score)(int32_t), const std::vector<Band>& bands, const char* name) {
    for (const Band& b : bands) EXPECT_EQ(score(b.angle), b.score) << name << " at " << b.angle;
}

TEST(PostureBands, ScoresChangeExactlyAtTheBandEdges) {
    expectBands(upperArmScore,
                {{0, 1},
                 {43, 1},
                 {44, 2},
                 {128, 2},
                 {129, 3},
                 {256, 3},
                 {257, 4},
                 {512, 4},
                 {767, 4},
                 {768, 2},
                 {980, 2},
                 {981, 1},
                 {1023, 1}},
                "upper arm");
    expectBands(lowerArmScore, {{0, 1}, {256, 1}, {257, 2}, {512, 2}}, "lower arm");
    expectBands(wristScore, {{0, 1}, {14, 1}, {20, 1}, {21, 2}, {43, 2}, {44, 3}, {256, 3}}, "wrist");
    expectBands(wristTwistScore, {{-400, 1}, {0, 1}, {300, 1}, {301, 2}, {1023, 2}}, "wrist twist");
    expectBands(
        neckScore,
        {{0, 1}, {29, 1}, {30, 2}, {57, 2}, {58, 3}, {767, 3}, {768, 4}, {1009, 4}, {1010, 1}, {1023, 1}},
        "neck");
    expectBands(
        trunkScore,
        {{0, 1}, {14, 1}, {15, 2}, {43, 2}, {44, 3}, {171, 3}, {172, 4}, {994, 4}, {995, 1}, {1023, 1}},
        "trunk");
    expectBands(twistedFlag, {{-200, 0}, {0, 0}, {60, 0}, {61, 1}}, "twisted");
    expectBands(sideBentFlag, {{0, 0}, {14, 0}, {30, 0}, {31, 1}, {256, 1}}, "side-bent");
}

TEST(PostureBands, FlexionAngleCoversTheWholeCircle) {
    // A direction swung in the frame's x-z plane by a quarter-turn multiple: along x, forward
    // (away from z), against x, and back (toward z).
    Matrix3x4 frame, segment;
    matrixIdentity(frame);
    const struct {
        int32_t x, z, angle;
    } cases[] = {{65536, 0, 0},   {0, -65536, 256},     {-65536, 0, 512},
                 {0, 65536, 768}, {46341, -46341, 128}, {46341, 46341, 896}};
    for (const auto& c : cases) {
        matrixZero(segment);
        segment.m[0] = c.x;
        segment.m[8] = c.z;
        EXPECT_NEAR(flexionAngle(segment, frame), c.angle, 1) << c.x << ", " << c.z;
    }
    EXPECT_EQ(outOfPlaneAngle(1 << 28, 0), 0);
    EXPECT_EQ(outOfPlaneAngle(268423453, 0), 14);
    EXPECT_EQ(outOfPlaneAngle(0, 0), 256);
    EXPECT_EQ(outOfPlaneAngle(-(1 << 28), 0), 0);
}

// The arm-and-wrist table as published, one row per upper-arm and lower-arm score.
constexpr uint8_t PublishedTableA[18][8] = {
    {1, 2, 2, 2, 2, 3, 3, 3}, {2, 2, 2, 2, 3, 3, 3, 3}, {2, 3, 2, 3, 3, 3, 4, 4}, {2, 2, 2, 3, 3, 3, 4, 4},
    {2, 2, 2, 3, 3, 3, 4, 4}, {2, 3, 3, 3, 3, 4, 4, 5}, {2, 3, 3, 3, 4, 4, 5, 5}, {2, 3, 3, 3, 4, 4, 5, 5},
    {2, 3, 3, 4, 4, 4, 5, 5}, {3, 4, 4, 4, 4, 4, 5, 5}, {3, 4, 4, 4, 4, 4, 5, 5}, {3, 4, 4, 5, 5, 5, 6, 6},
    {5, 5, 5, 5, 5, 6, 6, 7}, {5, 6, 6, 6, 6, 7, 7, 7}, {6, 6, 6, 7, 7, 7, 7, 8}, {7, 7, 7, 7, 7, 8, 8, 9},
    {7, 8, 8, 8, 8, 9, 9, 9}, {9, 9, 9, 9, 9, 9, 9, 9},
};

TEST(PostureTables, TableAFindsEveryEntryByItsScores) {
    for (uint8_t u = 1; u <= 6; ++u)
        for (uint8_t l = 1; l <= 3; ++l)
            for (uint8_t w = 1; w <= 4; ++w)
                for (uint8_t t = 1; t <= 2; ++t)
                    EXPECT_EQ(rulaTableA(u, 0, 0, 0, l, 0, 0, w, 0, t),
                              PublishedTableA[(u - 1) * 3 + l - 1][(w - 1) * 2 + t - 1])
                        << int(u) << int(l) << int(w) << int(t);
}

TEST(PostureTables, TableAAddsItsFlagsAndHoldsItsRanges) {
    const struct {
        uint8_t args[10];
        uint8_t score;
    } cases[] = {
        {{1, 0, 0, 0, 1, 0, 0, 1, 0, 1}, 1},
        {{1, 0, 0, 0, 1, 0, 0, 1, 0, 2}, 2},  // twist score 2: the pair's second entry
        {{2, 1, 1, 0, 1, 0, 0, 1, 0, 1}, 3},  // raised and abducted: upper arm 4
        {{4, 1, 0, 0, 2, 0, 0, 3, 0, 1}, 6},  // upper arm 5, lower arm 2, wrist 3
        {{4, 1, 0, 0, 2, 0, 0, 2, 1, 1}, 6},  // side-bent wrist: 3 again
        {{2, 0, 0, 1, 1, 0, 0, 1, 0, 1}, 1},  // supported: upper arm 1
        {{1, 0, 0, 0, 1, 1, 1, 2, 0, 2}, 2},  // across and out to the side: one point, lower arm 2
        {{1, 0, 0, 0, 1, 1, 0, 2, 0, 2}, 2},
        {{1, 0, 0, 0, 2, 1, 1, 2, 0, 2}, 3},  // lower arm 3
        {{4, 1, 1, 0, 2, 1, 1, 3, 1, 2}, 9},  // the last entry
        // Held inside the table: a supported arm at score 1, sums past the last row or column.
        {{1, 0, 0, 1, 1, 0, 0, 1, 0, 1}, 1},
        {{6, 1, 1, 0, 1, 0, 0, 1, 0, 1}, 7},
        {{1, 0, 0, 0, 3, 1, 0, 1, 0, 2}, 3},
        {{1, 0, 0, 0, 1, 0, 0, 4, 1, 1}, 3},
        {{1, 0, 0, 0, 1, 0, 0, 1, 0, 0}, 1},
        {{1, 0, 0, 0, 1, 0, 0, 2, 0, 5}, 2},
        {{255, 255, 255, 0, 255, 1, 1, 255, 255, 255}, 9},
    };
    for (const auto& c : cases) {
        const uint8_t* a = c.args;
        EXPECT_EQ(rulaTableA(a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7], a[8], a[9]), c.score)
            << int(a[0]) << ' ' << int(a[4]) << ' ' << int(a[7]) << ' ' << int(a[9]);
    }
}

TEST(PostureTables, TableBAddsTwistAndSideBendAndHoldsItsRanges) {
    const struct {
        uint8_t args[7];
        uint8_t score;
    } cases[] = {
        {{1, 0, 0, 1, 0, 0, 0}, 1}, {{1, 0, 0, 1, 0, 0, 1}, 3},  // leg score 2
        {{1, 0, 1, 1, 0, 0, 0}, 2},                              // side-bent neck: neck 2
        {{2, 1, 1, 1, 0, 0, 0}, 5},                              // neck 4
        {{1, 0, 0, 3, 1, 0, 0}, 5},                              // twisted trunk: trunk 4
        {{3, 0, 0, 2, 0, 1, 1}, 5}, {{5, 0, 0, 5, 0, 0, 0}, 8}, {{4, 0, 0, 4, 0, 0, 0}, 7},
        {{6, 0, 0, 6, 0, 0, 1}, 9}, {{4, 1, 1, 4, 1, 1, 1}, 9},  // 6, 6, legs 2: the last entry
        {{0, 0, 0, 0, 0, 0, 0}, 1}, {{1, 0, 0, 1, 0, 0, 7}, 3}, {{9, 0, 0, 1, 0, 0, 0}, 8},
    };
    for (const auto& c : cases) {
        const uint8_t* a = c.args;
        EXPECT_EQ(rulaTableB(a[0], a[1], a[2], a[3], a[4], a[5], a[6]), c.score)
            << int(a[0]) << ' ' << int(a[3]) << ' ' << int(a[6]);
    }
}

TEST(PostureTables, TableCClampsScoresCAndD) {
    const struct {
        uint8_t args[6];
        uint8_t score;
    } cases[] = {
        {{1, 0, 0, 1, 0, 0}, 1},    {{4, 0, 0, 3, 0, 0}, 3},  {{6, 0, 0, 4, 0, 0}, 6},
        {{7, 0, 0, 2, 0, 0}, 5},    {{3, 1, 1, 2, 1, 1}, 5},  // muscle use and load add to C and D: (5, 4)
        {{8, 0, 0, 7, 0, 0}, 7},    {{2, 0, 0, 7, 0, 0}, 5},  {{9, 0, 0, 1, 0, 0}, 5},
        {{20, 0, 0, 3, 0, 0}, 6},                              // C of 9 and more: the row of 8
        {{1, 0, 0, 8, 0, 0}, 5},    {{3, 0, 0, 40, 0, 0}, 6},  // D of 8 and more: the column of 7
        {{250, 10, 0, 3, 0, 0}, 3},                            // C formed in 8 bits: 4
        {{0, 0, 0, 1, 0, 0}, 5},                               // C - 1 wraps to 255: the last row
    };
    for (const auto& c : cases) {
        const uint8_t* a = c.args;
        EXPECT_EQ(rulaTableC(a[0], a[1], a[2], a[3], a[4], a[5]), c.score) << int(a[0]) << ' ' << int(a[3]);
    }
}

// Glides to a pose of the library and holds it there, so matrices and twist angles agree.
const ErgonomicResults& holdPose(char key, Camera camera) {
    Figure& f = restFigure(camera);
    applyPose(f, key);
    for (int32_t i = 0; i < FramesPerPose; ++i) computeSegmentMatrices(f);
    applyPose(f, key);  // at the targets: every rate 0
    return measure(f);
}

TEST(PosturePoses, LibraryPosesScoreAsTheyLook) {
    for (Camera camera : {Camera::Identity, Camera::Page}) {
        SCOPED_TRACE(camera == Camera::Page ? "page camera" : "identity camera");
        // Crouch: the trunk leans 45 degrees forward while the arms hang plumb, so the upper arms
        // read 45 degrees of flexion against the trunk; the head tips with the trunk.
        const ErgonomicResults crouch = holdPose('c', camera);
        EXPECT_NEAR(crouch[0], 128, 3);
        EXPECT_NEAR(crouch[1], 128, 3);
        EXPECT_EQ(crouch[2], 2);
        EXPECT_EQ(crouch[3], 2);
        EXPECT_EQ(crouch[37], 1);
        EXPECT_EQ(crouch[43], 1);
        EXPECT_EQ(crouch[34], 2);
        EXPECT_EQ(crouch[49], 1);
        EXPECT_EQ(crouch[52], 2);
        EXPECT_EQ(crouch[53], 2);
        // Walk phase 1: arms 20 back, elbows bent 40, hands turned a quarter turn, head 25 forward.
        const ErgonomicResults walk = holdPose('0', camera);
        EXPECT_NEAR(walk[0], 1004, 3);
        EXPECT_NEAR(walk[1], 1004, 3);
        EXPECT_NEAR(walk[10], 40, 3);
        EXPECT_NEAR(walk[11], 40, 3);
        EXPECT_EQ(walk[26], 256);
        EXPECT_EQ(walk[27], 256);
        EXPECT_NEAR(walk[36], 25, 3);
        EXPECT_EQ(walk[2], 1);
        EXPECT_EQ(walk[28], 1);
        EXPECT_EQ(walk[37], 1);
        EXPECT_EQ(walk[52], 1);
        EXPECT_EQ(walk[53], 1);
    }
}

TEST(PosturePoses, AWholePassOfTheSequenceStaysLowRisk) {
    // Walking and standing score 1; the crouch, and only while it lasts, scores 2.
    Figure& f = restFigure(Camera::Page);
    int32_t crouchFrames = 0;
    for (int32_t frame = 0; frame < 272; ++frame) {
        computeSegmentMatrices(f);
        stepPoseSequence(f);
        const ErgonomicResults& m = analysed(f);
        for (int32_t side = 0; side < 2; ++side) {
            EXPECT_GE(m[52 + side], 1) << frame;
            EXPECT_LE(m[52 + side], 2) << frame;
        }
        EXPECT_EQ(m[49], 1) << frame;
        if (m[52] == 2) {
            ++crouchFrames;
            EXPECT_GE(frame, 240) << "a grand score of 2 before the crouch";
        }
    }
    EXPECT_GT(crouchFrames, 8);
}

}  // namespace

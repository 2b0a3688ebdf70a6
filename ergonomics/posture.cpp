// Posture analysis of the figure page: angles and flags from the segment frames, RULA scores and tables.
#include "ergonomics/posture.h"

#include <cstddef>

#include "fixmath/fixed_point.h"
#include "fixmath/trig.h"

// RULA score tables A, B and C of the published method (McAtamney and Corlett, Applied Ergonomics
// 1993): one byte per entry, laid out as the lookups below index them.
constexpr std::array<uint8_t, 144> ArmWristTable = {
    // wrist 1 twist 1, wrist 1 twist 2, wrist 2 twist 1, ... wrist 4 twist 2
    1, 2, 2, 2, 2, 3, 3, 3,  // upper arm 1, lower arm 1
    2, 2, 2, 2, 3, 3, 3, 3,  //              lower arm 2
    2, 3, 2, 3, 3, 3, 4, 4,  //              lower arm 3
    2, 2, 2, 3, 3, 3, 4, 4,  // upper arm 2
    2, 2, 2, 3, 3, 3, 4, 4,  //
    2, 3, 3, 3, 3, 4, 4, 5,  //
    2, 3, 3, 3, 4, 4, 5, 5,  // upper arm 3
    2, 3, 3, 3, 4, 4, 5, 5,  //
    2, 3, 3, 4, 4, 4, 5, 5,  //
    3, 4, 4, 4, 4, 4, 5, 5,  // upper arm 4
    3, 4, 4, 4, 4, 4, 5, 5,  //
    3, 4, 4, 5, 5, 5, 6, 6,  //
    5, 5, 5, 5, 5, 6, 6, 7,  // upper arm 5
    5, 6, 6, 6, 6, 7, 7, 7,  //
    6, 6, 6, 7, 7, 7, 7, 8,  //
    7, 7, 7, 7, 7, 8, 8, 9,  // upper arm 6
    7, 8, 8, 8, 8, 9, 9, 9,  //
    9, 9, 9, 9, 9, 9, 9, 9,  //
};
constexpr std::array<uint8_t, 72> NeckTrunkLegTable = {
    // trunk 1 legs 1, trunk 1 legs 2, trunk 2 legs 1, ... trunk 6 legs 2
    1, 3, 2, 3, 3, 4, 5, 5, 6, 6, 7, 7,  // neck 1
    2, 3, 2, 3, 4, 5, 5, 5, 6, 7, 7, 7,  // neck 2
    3, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 7,  // neck 3
    5, 5, 5, 6, 6, 7, 7, 7, 7, 7, 8, 8,  // neck 4
    7, 7, 7, 7, 7, 8, 8, 8, 8, 8, 8, 8,  // neck 5
    8, 8, 8, 8, 8, 8, 8, 9, 9, 9, 9, 9,  // neck 6
};
constexpr std::array<uint8_t, 56> GrandScoreTable = {
    // neck-trunk-leg score 1 .. 7 and more
    1, 2, 3, 3, 4, 5, 5,  // arm-and-wrist score 1
    2, 2, 3, 4, 4, 5, 5,  // 2
    3, 3, 3, 4, 4, 5, 6,  // 3
    3, 3, 3, 4, 5, 6, 6,  // 4
    4, 4, 4, 5, 6, 7, 7,  // 5
    4, 4, 5, 6, 6, 7, 7,  // 6
    5, 5, 6, 6, 7, 7, 7,  // 7
    5, 5, 6, 7, 7, 7, 7,  // 8 and more
};

namespace {

// The segments the analysis reads; the thumbs start at the wrists, spine 4 is the trunk frame.
constexpr int32_t RightCollarbone = 0, Neck1 = 1, LeftCollarbone = 2, Spine1 = 3;
constexpr int32_t RightUpperArm = 4, LeftUpperArm = 6, RightForearm = 8, LeftForearm = 10;
constexpr int32_t RightThumb = 12, RightPalm = 13, LeftPalm = 15, LeftThumb = 16;
constexpr int32_t Spine4 = 17, Head = 53, RightPelvis = 70;

constexpr int32_t AxisX = 0, AxisY = 1, AxisZ = 2;

// Threshold tests compare a dot28 value shifted right by 12 with a constant at 65536 = 1.
constexpr int32_t RaisedBelow = -10240;   // -0.15625: the collarbone about 9 degrees above level
constexpr int32_t SidewaysAbove = 36864;  // 0.5625: well out toward the trunk's side

int32_t facing(int32_t d) { return d >> 12; }

// The quarter-turn mirror and the backward half of the circle of a flexion angle.
int32_t mirrored(int32_t angle) { return 512 - angle; }
int32_t backward(int32_t angle) { return int32_t((0u - uint32_t(angle)) & 1023u); }

int32_t flag(bool set) { return set ? 1 : 0; }

// Signed distance of a segment's origin from the trunk frame's mid-plane, figure units, + to the
// figure's right. The 32-bit wrap of a far-off point is kept, not made undefined.
int32_t besideMidPlane(const Figure& figure, int32_t segment) {
    const Matrix3x4& trunk = figure.segmentMatrix[Spine4];
    const Matrix3x4& point = figure.segmentMatrix[segment];
    int64_t sum = 0;
    for (int32_t k = 0; k < 3; ++k) {
        const int32_t offset = int32_t(uint32_t(point.m[4 * k + 3]) - uint32_t(trunk.m[4 * k + 3])) >> 8;
        sum += int64_t(trunk.m[4 * k + AxisY] >> 2) * offset;
    }
    return int32_t(uint32_t(uint64_t(sum))) >> 6;
}

// A twist angle in 1024 units per turn from a figure angle (2^26 per turn).
int32_t twistOf(int32_t figureAngle) { return figureAngle >> 16; }
int32_t mirroredTwistOf(int32_t figureAngle) { return int32_t(0u - uint32_t(figureAngle)) >> 16; }

// Clamps a table coordinate formed from a score sum to its range 0..last.
uint8_t tableIndex(int32_t score, int32_t count) {
    if (score < 1) return 0;
    if (score > count) return uint8_t(count - 1);
    return uint8_t(score - 1);
}

}  // namespace

int32_t dot28(const Matrix3x4& a, int32_t columnA, const Matrix3x4& b, int32_t columnB) {
    // 64-bit products keep frames that are far from unit length defined; the sum wraps like 32 bits.
    int64_t sum = 0;
    for (int32_t k = 0; k < 3; ++k)
        sum += int64_t(a.m[4 * k + columnA] >> 2) * int64_t(b.m[4 * k + columnB] >> 2);
    return int32_t(uint32_t(uint64_t(sum)));
}

int32_t outOfPlaneAngle(int32_t p, int32_t q) {
    const uint32_t a = uint32_t(p >> 14), b = uint32_t(q >> 14);
    const int32_t length = isqrt(a * a + b * b);  // the sum wraps and counts as unsigned
    return acos1024(length >> 6);
}

int32_t flexionAngle(const Matrix3x4& segment, const Matrix3x4& frame) {
    const int32_t a = dot28(segment, AxisX, frame, AxisX);
    const int32_t b = dot28(segment, AxisX, frame, AxisY);
    const int32_t c = dot28(segment, AxisX, frame, AxisZ);
    int32_t angle = outOfPlaneAngle(a, b);
    if (facing(a) < 0) angle = mirrored(angle);
    if (facing(c) > 0) angle = backward(angle);
    return angle;
}

int32_t upperArmScore(int32_t flexion) {
    if (flexion <= 43 || flexion >= 981) return 1;
    if (flexion <= 128 || flexion >= 768) return 2;
    return flexion <= 256 ? 3 : 4;
}

int32_t lowerArmScore(int32_t elbow) { return elbow <= 256 ? 1 : 2; }

int32_t wristScore(int32_t flexion) { return 1 + flag(flexion > 20) + flag(flexion > 43); }

int32_t wristTwistScore(int32_t twist) { return twist <= 300 ? 1 : 2; }

int32_t neckScore(int32_t flexion) {
    if (flexion <= 29 || flexion >= 1010) return 1;
    if (flexion <= 57) return 2;
    return flexion <= 767 ? 3 : 4;
}

int32_t trunkScore(int32_t flexion) {
    if (flexion <= 14 || flexion >= 995) return 1;
    if (flexion <= 43) return 2;
    return flexion <= 171 ? 3 : 4;
}

int32_t twistedFlag(int32_t twist) { return flag(twist > 60); }

int32_t sideBentFlag(int32_t sideBend) { return flag(sideBend > 30); }

// A and B hold each coordinate inside the table, so unobserved inputs set to other values (an arm
// support with a score of 1, say) still land on the nearest entry.
uint8_t rulaTableA(uint8_t upperArm, uint8_t shoulderRaised, uint8_t abducted, uint8_t supported,
                   uint8_t lowerArm, uint8_t acrossMidline, uint8_t outToSide, uint8_t wrist,
                   uint8_t wristSideBent, uint8_t wristTwist) {
    const uint8_t u = tableIndex(int32_t(upperArm) + shoulderRaised + abducted - supported, 6);
    const uint8_t l = tableIndex(int32_t(lowerArm) + flag(acrossMidline != 0 || outToSide != 0), 3);
    const uint8_t w = tableIndex(int32_t(wrist) + wristSideBent, 4);
    const uint8_t t = tableIndex(wristTwist, 2);
    return ArmWristTable[(size_t(u) * 3 + l) * 8 + size_t(w) * 2 + t];
}

uint8_t rulaTableB(uint8_t neck, uint8_t neckTwisted, uint8_t neckSideBent, uint8_t trunk,
                   uint8_t trunkTwisted, uint8_t trunkSideBent, uint8_t legIndex) {
    const uint8_t n = tableIndex(int32_t(neck) + neckTwisted + neckSideBent, 6);
    const uint8_t t = tableIndex(int32_t(trunk) + trunkTwisted + trunkSideBent, 6);
    const uint8_t l = legIndex > 1 ? 1 : legIndex;
    return NeckTrunkLegTable[size_t(n) * 12 + size_t(t) * 2 + l];
}

uint8_t rulaTableC(uint8_t armWrist, uint8_t armMuscleUse, uint8_t armLoad, uint8_t neckTrunkLeg,
                   uint8_t neckTrunkMuscleUse, uint8_t neckTrunkLoad) {
    const uint8_t scoreC = uint8_t(armWrist + armMuscleUse + armLoad);
    const uint8_t scoreD = uint8_t(neckTrunkLeg + neckTrunkMuscleUse + neckTrunkLoad);
    uint8_t row = uint8_t(scoreC - 1), column = uint8_t(scoreD - 1);
    if (row > 6) row = 7;
    if (column > 6) column = 6;
    return GrandScoreTable[size_t(row) * 7 + column];
}

void analysePosture(const Figure& figure, ErgonomicResults& m) {
    const Matrix3x4* s = figure.segmentMatrix;
    const Matrix3x4& trunk = s[Spine4];

    // Upper arms, right then left; the left arm points toward the trunk's -y.
    m[UpperArmFlexionMeasure] = flexionAngle(s[RightUpperArm], trunk);
    m[UpperArmFlexionMeasure + 1] = flexionAngle(s[LeftUpperArm], trunk);
    m[UpperArmScoreMeasure] = upperArmScore(m[UpperArmFlexionMeasure]);
    m[UpperArmScoreMeasure + 1] = upperArmScore(m[UpperArmFlexionMeasure + 1]);
    m[ShoulderRaisedMeasure] = flag(facing(dot28(s[RightCollarbone], AxisX, s[Spine1], AxisX)) < RaisedBelow);
    m[ShoulderRaisedMeasure + 1] =
        flag(facing(dot28(s[LeftCollarbone], AxisX, s[Spine1], AxisX)) < RaisedBelow);
    m[UpperArmAbductedMeasure] = flag(facing(dot28(s[RightUpperArm], AxisX, trunk, AxisY)) > SidewaysAbove);
    m[UpperArmAbductedMeasure + 1] =
        flag(facing(dot28(s[LeftUpperArm], AxisX, trunk, AxisY)) < -SidewaysAbove);
    m[ArmSupportedMeasure] = m[ArmSupportedMeasure + 1] = 0;  // no arm support to be seen

    // Lower arms: 0 is a straight elbow.
    m[ElbowAngleMeasure] = acos1024(dot28(s[RightUpperArm], AxisX, s[RightForearm], AxisX) >> 20);
    m[ElbowAngleMeasure + 1] = acos1024(dot28(s[LeftUpperArm], AxisX, s[LeftForearm], AxisX) >> 20);
    m[LowerArmScoreMeasure] = lowerArmScore(m[ElbowAngleMeasure]);
    m[LowerArmScoreMeasure + 1] = lowerArmScore(m[ElbowAngleMeasure + 1]);
    m[AcrossMidlineMeasure] = flag(besideMidPlane(figure, RightThumb) < 0);
    m[AcrossMidlineMeasure + 1] = flag(besideMidPlane(figure, LeftThumb) > 0);
    m[OutToSideMeasure] = flag(facing(dot28(s[RightForearm], AxisX, trunk, AxisY)) > SidewaysAbove);
    m[OutToSideMeasure + 1] = flag(facing(dot28(s[LeftForearm], AxisX, trunk, AxisY)) < -SidewaysAbove);

    // Wrists: the palm against its forearm's frame; the left twist is mirrored.
    const int32_t forearms[2] = {RightForearm, LeftForearm}, palms[2] = {RightPalm, LeftPalm};
    for (int32_t side = 0; side < 2; ++side) {
        const Matrix3x4& forearm = s[forearms[side]];
        const Matrix3x4& palm = s[palms[side]];
        const int32_t along = dot28(forearm, AxisX, palm, AxisX);
        m[WristFlexionMeasure + side] = outOfPlaneAngle(along, dot28(palm, AxisX, forearm, AxisY));
        m[WristScoreMeasure + side] = wristScore(m[WristFlexionMeasure + side]);
        m[WristSideBendMeasure + side] = outOfPlaneAngle(along, dot28(palm, AxisX, forearm, AxisZ));
        m[WristSideBentMeasure + side] = sideBentFlag(m[WristSideBendMeasure + side]);
    }
    m[WristTwistMeasure] = twistOf(figure.angleX[RightForearm]);
    m[WristTwistMeasure + 1] = mirroredTwistOf(figure.angleX[LeftForearm]);
    m[WristTwistScoreMeasure] = wristTwistScore(m[WristTwistMeasure]);
    m[WristTwistScoreMeasure + 1] = wristTwistScore(m[WristTwistMeasure + 1]);
    // Muscle use and load are not observed.
    m[ArmMuscleUseMeasure] = m[ArmMuscleUseMeasure + 1] = m[ArmLoadMeasure] = m[ArmLoadMeasure + 1] = 0;
    for (int32_t side = 0; side < 2; ++side) {
        m[ArmWristScoreMeasure + side] =
            rulaTableA(uint8_t(m[UpperArmScoreMeasure + side]), uint8_t(m[ShoulderRaisedMeasure + side]),
                       uint8_t(m[UpperArmAbductedMeasure + side]), uint8_t(m[ArmSupportedMeasure + side]),
                       uint8_t(m[LowerArmScoreMeasure + side]), uint8_t(m[AcrossMidlineMeasure + side]),
                       uint8_t(m[OutToSideMeasure + side]), uint8_t(m[WristScoreMeasure + side]),
                       uint8_t(m[WristSideBentMeasure + side]), uint8_t(m[WristTwistScoreMeasure + side]));
    }

    // Neck: the head points up the trunk's -x, so the negated root puts upright at 0.
    const int32_t a = dot28(s[Head], AxisX, trunk, AxisX);
    const int32_t b = dot28(s[Head], AxisX, trunk, AxisY);
    const int32_t c = dot28(s[Head], AxisX, trunk, AxisZ);
    const uint32_t a14 = uint32_t(a >> 14), b14 = uint32_t(b >> 14);
    const int32_t root = isqrt(a14 * a14 + b14 * b14);
    int32_t neck = acos1024((-root) >> 6);
    if (facing(a) < 0) neck = mirrored(neck);
    if (facing(c) > 0) neck = backward(neck);
    m[NeckFlexionMeasure] = neck;
    m[NeckScoreMeasure] = neckScore(neck);
    m[NeckTwistMeasure] = twistOf(figure.angleX[Neck1]);
    m[NeckTwistedMeasure] = twistedFlag(m[NeckTwistMeasure]);
    m[NeckSideBendMeasure] = outOfPlaneAngle(a, c);
    m[NeckSideBentMeasure] = sideBentFlag(m[NeckSideBendMeasure]);

    // Trunk: spine 4's direction in the right pelvis half's frame, turned so that upright is 0.
    const Matrix3x4& pelvis = s[RightPelvis];
    const int32_t e0 = dot28(pelvis, AxisX, trunk, AxisX);
    const int32_t e1 = dot28(pelvis, AxisY, trunk, AxisX);
    const int32_t e2 = dot28(pelvis, AxisZ, trunk, AxisX);
    int32_t lean = outOfPlaneAngle(e0, e1);
    if (facing(e1) < 0) lean = mirrored(lean);
    if (facing(e2) > 0) lean = backward(lean);
    lean = int32_t((uint32_t(lean) - 512u) & 1023u);
    m[TrunkFlexionMeasure] = lean;
    m[TrunkScoreMeasure] = trunkScore(lean);
    m[TrunkTwistMeasure] = twistOf(figure.angleX[RightPelvis]);
    m[TrunkTwistedMeasure] = twistedFlag(m[TrunkTwistMeasure]);
    m[TrunkSideBendMeasure] = outOfPlaneAngle(e1, e2);
    m[TrunkSideBentMeasure] = sideBentFlag(m[TrunkSideBendMeasure]);
    m[LegsUnbalancedMeasure] = 0;  // both feet always count as balanced

    m[NeckTrunkLegScoreMeasure] = rulaTableB(
        uint8_t(m[NeckScoreMeasure]), uint8_t(m[NeckTwistedMeasure]), uint8_t(m[NeckSideBentMeasure]),
        uint8_t(m[TrunkScoreMeasure]), uint8_t(m[TrunkTwistedMeasure]), uint8_t(m[TrunkSideBentMeasure]),
        uint8_t(m[LegsUnbalancedMeasure]));
    m[NeckTrunkMuscleUseMeasure] = m[NeckTrunkLoadMeasure] = 0;
    for (int32_t side = 0; side < 2; ++side) {
        m[GrandScoreMeasure + side] =
            rulaTableC(uint8_t(m[ArmWristScoreMeasure + side]), uint8_t(m[ArmMuscleUseMeasure + side]),
                       uint8_t(m[ArmLoadMeasure + side]), uint8_t(m[NeckTrunkLegScoreMeasure]),
                       uint8_t(m[NeckTrunkMuscleUseMeasure]), uint8_t(m[NeckTrunkLoadMeasure]));
    }
}

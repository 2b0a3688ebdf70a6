// Posture angles of arms, wrists, neck and trunk, their RULA scores and the three RULA score tables.
// Angles are 1024 units per turn; directions are segment-matrix columns, 16.16 (65536 = 1); a dot28
// value has 2^28 = 1; positions are figure units (1/16 mm). Scores are the small RULA integers.
#pragma once
#include <array>
#include <cstdint>

#include "ergonomics/measures.h"
#include "figure/figure.h"
#include "fixmath/matrix.h"

// Upper-arm score 1-6 x lower-arm score 1-3 x wrist score 1-4 x wrist twist score 1-2, twist fastest.
extern const std::array<uint8_t, 144> ArmWristTable;
// Neck score 1-6 x trunk score 1-6 x leg score 1-2, leg fastest.
extern const std::array<uint8_t, 72> NeckTrunkLegTable;
// Arm-and-wrist score 1-8+ x neck-trunk-leg score 1-7+, row-major by the arm-and-wrist score.
extern const std::array<uint8_t, 56> GrandScoreTable;

// Sum over the three axes of (a >> 2) x (b >> 2) for column `columnA` of `a` and `columnB` of `b`:
// 2^28 for two coinciding unit directions. The sum wraps at 32 bits.
int32_t dot28(const Matrix3x4& a, int32_t columnA, const Matrix3x4& b, int32_t columnB);
// Angle 0..256 between a unit direction and the plane of two frame axes, from the direction's two
// dot28 components p and q along those axes.
int32_t outOfPlaneAngle(int32_t p, int32_t q);
// Forward flexion 0..1023 of a segment's direction (column 0 of `segment`) in `frame`: 0 along the
// frame's x axis, growing as it swings away from the frame's z axis; swung toward z it reads
// 1024 minus its angle.
int32_t flexionAngle(const Matrix3x4& segment, const Matrix3x4& frame);

// Position scores of the posture angles, and the flags a twist or a side-bend angle sets.
int32_t upperArmScore(int32_t flexion);  // 1-4
int32_t lowerArmScore(int32_t elbow);    // 1-2
int32_t wristScore(int32_t flexion);     // 1-3
int32_t wristTwistScore(int32_t twist);  // 1-2; signed, negative twists score 1
int32_t neckScore(int32_t flexion);      // 1-4
int32_t trunkScore(int32_t flexion);     // 1-4
int32_t twistedFlag(int32_t twist);      // neck and trunk: 1 above 60 units
int32_t sideBentFlag(int32_t sideBend);  // wrist, neck and trunk: 1 above 30 units

// Arm-and-wrist score 1-9. Flags are 0 or 1. Upper arm = score + raised + abducted - supported,
// lower arm = score + 1 if across the midline or out to the side (or both), wrist = score + side-bent;
// each is held inside its table range (1-6, 1-3, 1-4, twist 1-2).
uint8_t rulaTableA(uint8_t upperArm, uint8_t shoulderRaised, uint8_t abducted, uint8_t supported,
                   uint8_t lowerArm, uint8_t acrossMidline, uint8_t outToSide, uint8_t wrist,
                   uint8_t wristSideBent, uint8_t wristTwist);
// Neck-trunk-leg score 1-9: neck = score + twisted + side-bent, trunk likewise, each held to 1-6;
// `legIndex` is the leg score minus 1, held to 0-1.
uint8_t rulaTableB(uint8_t neck, uint8_t neckTwisted, uint8_t neckSideBent, uint8_t trunk,
                   uint8_t trunkTwisted, uint8_t trunkSideBent, uint8_t legIndex);
// Grand score 1-7. Score C = the first three added, score D = the last three, each in 8 bits; row
// C - 1 above 6 becomes 7, column D - 1 above 6 becomes 6 (both compared unsigned).
uint8_t rulaTableC(uint8_t armWrist, uint8_t armMuscleUse, uint8_t armLoad, uint8_t neckTrunkLeg,
                   uint8_t neckTrunkMuscleUse, uint8_t neckTrunkLoad);

// Measures 0-53 from this frame's segment matrices and twist angles: arm, wrist, neck and trunk
// angles, flags and scores, and the three table scores.
void analysePosture(const Figure& figure, ErgonomicResults& measures);

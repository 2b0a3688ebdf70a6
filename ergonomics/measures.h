// The figure page's ergonomic measures: every index named once, by the number that begins its
// report label. Where two measures pair up, the name is the first: the right side (the left is + 1)
// or the origin of the lift (the destination is + 1). Points take three measures: x, y, z.
#pragma once
#include <cstdint>

constexpr int32_t MeasureCount = 102;

// The measures of one figure page, signed 32-bit each.
struct ErgonomicResults {
    int32_t value[MeasureCount];
    int32_t& operator[](int32_t index) { return value[index]; }
    const int32_t& operator[](int32_t index) const { return value[index]; }
};

// Posture, right then left: angles 1024 units per turn, flags 0 or 1, RULA scores.
constexpr int32_t UpperArmFlexionMeasure = 0;
constexpr int32_t UpperArmScoreMeasure = 2;
constexpr int32_t ShoulderRaisedMeasure = 4;
constexpr int32_t UpperArmAbductedMeasure = 6;
constexpr int32_t ArmSupportedMeasure = 8;
constexpr int32_t ElbowAngleMeasure = 10;  // 0 for a straight elbow
constexpr int32_t LowerArmScoreMeasure = 12;
constexpr int32_t AcrossMidlineMeasure = 14;
constexpr int32_t OutToSideMeasure = 16;
constexpr int32_t WristFlexionMeasure = 18;
constexpr int32_t WristScoreMeasure = 20;
constexpr int32_t WristSideBendMeasure = 22;
constexpr int32_t WristSideBentMeasure = 24;
constexpr int32_t WristTwistMeasure = 26;
constexpr int32_t WristTwistScoreMeasure = 28;
constexpr int32_t ArmMuscleUseMeasure = 30;
constexpr int32_t ArmLoadMeasure = 32;
constexpr int32_t ArmWristScoreMeasure = 34;  // RULA table A
constexpr int32_t NeckFlexionMeasure = 36;
constexpr int32_t NeckScoreMeasure = 37;
constexpr int32_t NeckTwistMeasure = 38;
constexpr int32_t NeckTwistedMeasure = 39;
constexpr int32_t NeckSideBendMeasure = 40;
constexpr int32_t NeckSideBentMeasure = 41;
constexpr int32_t TrunkFlexionMeasure = 42;
constexpr int32_t TrunkScoreMeasure = 43;
constexpr int32_t TrunkTwistMeasure = 44;
constexpr int32_t TrunkTwistedMeasure = 45;
constexpr int32_t TrunkSideBendMeasure = 46;
constexpr int32_t TrunkSideBentMeasure = 47;
constexpr int32_t LegsUnbalancedMeasure = 48;
constexpr int32_t NeckTrunkLegScoreMeasure = 49;  // RULA table B
constexpr int32_t NeckTrunkMuscleUseMeasure = 50;
constexpr int32_t NeckTrunkLoadMeasure = 51;
constexpr int32_t GrandScoreMeasure = 52;  // RULA table C, right and left

// Feet and walking: view-space figure units (1/16 mm); a standing foot is 1 for the left, 0 for the right.
constexpr int32_t PrevStandingFootMeasure = 54;
constexpr int32_t StandingFootMeasure = 55;
constexpr int32_t StanceStartMeasure = 56;  // projection of the standing foot when its stance began
constexpr int32_t StanceEndMeasure = 57;    // projection of the foot whose stance ended last
constexpr int32_t FootstepMeasure = 58;
constexpr int32_t PrevLeftFootMeasure = 59;      // left ankle, previous frame
constexpr int32_t PrevRightFootMeasure = 62;     // right ankle, previous frame
constexpr int32_t TaskStartMidfeetMeasure = 65;  // mid-ankle point when the pose sequence last wrapped
constexpr int32_t MidfeetMeasure = 68;
constexpr int32_t TravelDistanceMeasure = 71;

// The lifting task, origin then destination: figure units, newtons, seconds, 1024 units per turn.
constexpr int32_t HandDistanceMeasure = 72;
constexpr int32_t HandDisplacementMeasure = 74;  // destination minus origin
constexpr int32_t HorizontalLoadMeasure = 75;
constexpr int32_t HandHeightMeasure = 76;
constexpr int32_t VerticalTravelMeasure = 78;  // destination minus origin
constexpr int32_t LoadMeasure = 79;
constexpr int32_t TaskCodeMeasure = 80;
constexpr int32_t GenderMeasure = 81;
constexpr int32_t TaskPeriodMeasure = 82;
constexpr int32_t WorkDurationMeasure = 83;
constexpr int32_t AsymmetryMeasure = 84;
constexpr int32_t CouplingMeasure = 86;

// Its ratings, origin then destination: the population share in prf (two per percent), limits in
// newtons, lifting indices in prf.
constexpr int32_t PopulationShareMeasure = 87;
constexpr int32_t ActionLimitMeasure = 88;
constexpr int32_t MaximumLimitMeasure = 90;
constexpr int32_t WeightLimitMeasure = 92;
constexpr int32_t LiftingIndexMeasure = 94;

// The worker.
constexpr int32_t AgeMeasure = 96;  // years
constexpr int32_t HeatStressMeasure = 97;
constexpr int32_t InjuryHistoryMeasure = 98;
constexpr int32_t BodyFatMeasure = 99;      // two units per percent
constexpr int32_t BodyMuscleMeasure = 100;  // two units per percent
constexpr int32_t BodyWeightMeasure = 101;  // newtons
static_assert(BodyWeightMeasure == MeasureCount - 1);

// At page entry the measures before the weight limits restart at 0; the weight limits, the lifting
// indices and the worker carry over from the last visit.
constexpr int32_t RestartedMeasures = WeightLimitMeasure;
inline void restartMeasures(ErgonomicResults& measures) {
    for (int32_t k = 0; k < RestartedMeasures; ++k) measures[k] = 0;
}

// The fixed lifting task and worker written into the figure page's measures every analysed frame.
#include "ergonomics/task.h"

// Copies the constant task into the caller's measures, an origin value in the named slot and its
// destination value in the next. Both differences read slots filled just above them, so each pair
// must be written first.
void describeLiftingTask(ErgonomicResults& m) {
    const LiftingTask& t = FixedLiftingTask;
    m[HandDistanceMeasure] = t.originHandDistance;
    m[HandDistanceMeasure + 1] = t.destinationHandDistance;
    m[HandDisplacementMeasure] = m[HandDistanceMeasure + 1] - m[HandDistanceMeasure];
    m[HorizontalLoadMeasure] = t.horizontalWristLoad;
    m[HandHeightMeasure] = t.originHandHeight;
    m[HandHeightMeasure + 1] = t.destinationHandHeight;
    // 26816 - 14624 = 12192 units, a 762 mm rise; a lowering task would come out negative.
    m[VerticalTravelMeasure] = m[HandHeightMeasure + 1] - m[HandHeightMeasure];
    m[LoadMeasure] = t.load;
    m[TaskCodeMeasure] = t.taskCode;
    m[GenderMeasure] = t.genderCode;
    m[TaskPeriodMeasure] = t.period;
    m[WorkDurationMeasure] = t.duration;
    m[AsymmetryMeasure] = t.originAsymmetry;
    m[AsymmetryMeasure + 1] = t.destinationAsymmetry;
    m[CouplingMeasure] = t.coupling;
}

// Nothing here is derived, so these writes can stand in any order.
void describeWorker(ErgonomicResults& m) {
    const Worker& w = FixedWorker;
    m[AgeMeasure] = w.age;
    m[HeatStressMeasure] = w.heatStress;
    m[InjuryHistoryMeasure] = w.injuryHistory;
    m[BodyFatMeasure] = w.bodyFat;
    m[BodyMuscleMeasure] = w.bodyMuscle;
    m[BodyWeightMeasure] = w.bodyWeight;
}

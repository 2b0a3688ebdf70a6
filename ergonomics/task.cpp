// The fixed lifting task and worker written into the figure's measures every analysed frame.
#include "ergonomics/task.h"

void describeLiftingTask(Figure& figure) {
    const LiftingTask& t = FixedLiftingTask;
    int32_t* m = figure.ErgonomicResults + LiftingTaskMeasure;
    m[0] = t.originHandDistance;
    m[1] = t.destinationHandDistance;
    m[2] = m[1] - m[0];  // horizontal hand displacement
    m[3] = t.horizontalWristLoad;
    m[4] = t.originHandHeight;
    m[5] = t.destinationHandHeight;
    m[6] = m[5] - m[4];  // vertical hand displacement
    m[7] = t.load;
    m[8] = t.taskCode;
    m[9] = t.genderCode;
    m[10] = t.period;
    m[11] = t.duration;
    m[12] = t.originAsymmetry;
    m[13] = t.destinationAsymmetry;
    m[14] = t.coupling;
}

void describeWorker(Figure& figure) {
    const Worker& w = FixedWorker;
    int32_t* m = figure.ErgonomicResults + WorkerMeasure;
    m[0] = w.age;
    m[1] = w.heatStress;
    m[2] = w.injuryHistory;
    m[3] = w.bodyFat;
    m[4] = w.bodyMuscle;
    m[5] = w.bodyWeight;
}

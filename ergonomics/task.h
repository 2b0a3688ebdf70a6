// The lifting task and the worker the figure page rates: what the NIOSH limits and the population
// share evaluate and the report shows. Hand distances and heights are figure units (1/16 mm), loads
// newtons, times seconds, asymmetry angles 1024 units per turn.
#pragma once
#include <cstdint>

#include "ergonomics/measures.h"

// A lift as the assessment describes it; the two displacements are derived, not stored.
struct LiftingTask {
    int32_t originHandDistance;       // horizontal hand distance at the origin of the lift
    int32_t destinationHandDistance;  // ... and at its destination
    int32_t horizontalWristLoad;      // newtons
    int32_t originHandHeight;
    int32_t destinationHandHeight;
    int32_t load;        // vertical wrist load, the weight handled, newtons
    int32_t taskCode;    // 0 = lift
    int32_t genderCode;  // 0 = female, 1 = male
    int32_t period;      // seconds from one lift to the next
    int32_t duration;    // seconds of work
    int32_t originAsymmetry;
    int32_t destinationAsymmetry;
    int32_t coupling;  // 0 = poor, 1 = fair, 2 = good
};

struct Worker {
    int32_t age;            // years
    int32_t heatStress;     // heat stress index
    int32_t injuryHistory;  // injury history index
    int32_t bodyFat;        // two units per percent
    int32_t bodyMuscle;     // two units per percent
    int32_t bodyWeight;     // newtons
};

// 98 N lifted from 914 mm to 1676 mm, 381 mm in front of the body, every 300 s over an 8-hour shift.
constexpr LiftingTask FixedLiftingTask = {6096, 6096, 0, 14624, 26816, 98, 0, 0, 300, 28800, 0, 0, 2};
constexpr Worker FixedWorker = {35, 90, 0, 0, 0, 800};

// Writes the task into its measures (72-86), the two displacements as destination minus origin.
void describeLiftingTask(ErgonomicResults& measures);
// Writes the worker into its measures (96-101).
void describeWorker(ErgonomicResults& measures);

// The NIOSH lifting equations of 1981 and 1991 and the rating of the figure's lifting task.
// Lengths are millimetres x 65536 (a figure-unit length shifted left by 12), limits are newtons,
// angles 1024 units per turn; multipliers are fixed point at the scale given per field.
#pragma once
#include <array>
#include <cstdint>

#include "ergonomics/measures.h"

// Maximum lifts per minute of the 1981 equation, by (long duration ? 2 : 0) + (standing ? 1 : 0).
extern const std::array<uint8_t, 4> FmaxTable;
// Frequency multipliers of the 1991 equation x 128: 18 frequency rows of six entries, duration up to
// 1 h, 2 h, 8 h, each for a hand height below 762 mm and then for 762 mm or more.
extern const std::array<uint8_t, 108> FrequencyMultiplierTable;
// Coupling multipliers of the 1991 equation x 128, poor, fair, good; each for V <= 762 mm, V > 762 mm.
extern const std::array<uint8_t, 6> CouplingMultiplierTable;

// The 1981 equation step by step; the limit is the action limit in newtons.
struct ActionLimitTerms {
    int32_t vm;     // vertical multiplier x 65536
    int32_t fmax;   // lifts per minute
    int32_t fm;     // frequency multiplier x 256, negative above fmax
    int32_t dm;     // distance multiplier x 256
    int32_t hm;     // horizontal multiplier x 256
    int32_t t;      // fm x dm x hm >> 10
    int32_t tv;     // vm x t >> 14
    int32_t limit;  // newtons
};

// The 1991 equation step by step; the limit is the recommended weight limit in newtons.
struct WeightLimitTerms {
    int32_t vm;     // vertical multiplier x 65536
    int32_t hm;     // horizontal multiplier x 256
    int32_t am;     // asymmetry multiplier x 65536
    int32_t dm;     // distance multiplier x 256
    int32_t t1;     // am x dm >> 9
    int32_t t2;     // vm x hm >> 9
    int32_t t;      // t1 x t2 >> 14
    int32_t fm;     // frequency multiplier x 128
    int32_t cm;     // coupling multiplier x 128
    int32_t tfc;    // t x fm x cm >> 14
    int32_t limit;  // newtons
};

// H, V, D: hand distance, hand height, vertical travel, mm x 65536, any value. F: lifts per minute.
// longDuration: 0 for a short shift, anything else for a long one. Limit within -8068..99259 N: up to
// 398 N unless the vertical and the frequency multipliers are both negative.
ActionLimitTerms actionLimit1981Terms(int32_t H, int32_t V, int32_t D, uint8_t F, uint8_t longDuration);
int32_t actionLimit1981(int32_t H, int32_t V, int32_t D, uint8_t F, uint8_t longDuration);

// H, V, D as above; A: asymmetry angle, 1024 units per turn, any value. frequencyIndex 0..17,
// durationClass 0..2 (up to 1, 2, 8 hours), coupling 0..2 (poor, fair, good); codes beyond their
// range take the most demanding entry. Limit within -1980..227 N.
WeightLimitTerms weightLimitTerms(int32_t H, int32_t V, int32_t D, int32_t A, uint8_t frequencyIndex,
                                  uint8_t durationClass, uint8_t coupling);
int32_t recommendedWeightLimit(int32_t H, int32_t V, int32_t D, int32_t A, uint8_t frequencyIndex,
                               uint8_t durationClass, uint8_t coupling);

// From the task period in seconds: lifts per minute (0..60) and the frequency row (0..17).
uint8_t liftsPerMinute(int32_t taskPeriod);
uint8_t liftFrequencyIndex(int32_t taskPeriod);
// From the work duration in seconds: 0 up to 1 hour, 1 up to 2 hours, 2 beyond.
uint8_t workDurationClass(int32_t workDuration);
// Load over limit in "prf" (200 = an index of 1.0), truncated toward zero; INT32_MAX for a limit of
// 0 or below.
int32_t liftingIndex(int32_t load, int32_t limit);

// The NIOSH step of the assessment: reads the lifting task (measures 72-86) and writes the action
// limits, maximum permissible limits, weight limits and indices (88-95).
void rateLiftingTask(ErgonomicResults& measures);

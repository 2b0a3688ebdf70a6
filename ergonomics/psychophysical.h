// The psychophysical rating of the lifting task: the share of the working population that accepts the
// load, looked up in the acceptance table and interpolated between its grid points in integer steps.
// Loads in newtons, heights and distances in millimetres, periods in seconds between repetitions;
// shares in "prf" units (two per percent, 190 = 95 %), table entries in whole percent.
#pragma once
#include <cstdint>

#include "ergonomics/measures.h"

constexpr int32_t AcceptanceTableSize = 16140;
constexpr int32_t AcceptanceSelectorCount = 22;

// Percentages of the population, 5..95, one block per selector, in the order acceptanceIndex gives.
extern const uint8_t AcceptanceTable[AcceptanceTableSize];

// The grid of one block. Axes run upward from index 0; unused places are 0.
struct AcceptanceAxes {
    int32_t start;          // first entry of the block in the table
    int32_t loadCount;      // 17, 18 or 36
    int32_t loads[36];      // newtons
    int32_t verticalCount;  // 2 or 3: travel height (lift, lower) or hand height, mm
    int32_t vertical[3];
    int32_t horizontalCount;  // 3, or 1 for the blocks without a horizontal axis
    int32_t horizontal[3];    // hand distance (lift, lower) or travel distance, mm
    int32_t period[5];        // seconds
};

// Selectors 0..21.
const AcceptanceAxes& acceptanceAxes(int32_t selector);
// Index into the table of load row k, vertical class h, horizontal class w (0 without that axis) and
// period p of a block: heaviest load and highest vertical class first.
int32_t acceptanceIndex(const AcceptanceAxes& axes, int32_t k, int32_t h, int32_t w, int32_t p);
// The block for a task code (0 lift, 1 lower, 2..6 the other task types) and gender; lifts choose
// the zone by the destination height, lowerings by the origin height. Task codes above 6 give -1.
int32_t acceptanceSelector(uint8_t task, bool male, int32_t originHeight, int32_t destinationHeight);

// The share that accepts the task, limited to 10..190 so that a task off the table's axes reads as
// "5 % or fewer" or "95 % or more" and never wraps; a task code without a block gives 10.
// male: 0 female, anything else male.
int32_t populationAcceptance(uint8_t task, uint8_t male, int32_t load, int32_t originHeight,
                             int32_t destinationHeight, int32_t handDistance, int32_t period,
                             int32_t travelDistance);
// The same lookup in another table of the same layout (the table's generator checks its work with it).
int32_t populationAcceptanceIn(const uint8_t* table, uint8_t task, uint8_t male, int32_t load,
                               int32_t originHeight, int32_t destinationHeight, int32_t handDistance,
                               int32_t period, int32_t travelDistance);

// Rates the task that the measures describe and writes the share as its measure (87, low 8 bits).
// Reads the travel distance, the origin's hand distance, both hand heights, the load, the task code,
// the gender and the period.
void ratePopulationShare(ErgonomicResults& measures);

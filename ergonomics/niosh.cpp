// The NIOSH lifting equations, their constant tables and the rating step over the task measures.
#include "ergonomics/niosh.h"

#include "fixmath/fixed_point.h"

// The 1981 guide's maximum lifting frequencies: stooped and standing, short and long shift.
constexpr std::array<uint8_t, 4> FmaxTable = {15, 18, 12, 15};
// The revised equation's frequency (Table 5) and coupling (Table 7) multipliers from its Applications
// Manual (Waters, Putz-Anderson and Garg 1994), each value x 128 rounded to nearest.
constexpr std::array<uint8_t, 108> FrequencyMultiplierTable = {
    128, 128, 122, 122, 109, 109,  // 0.2 lifts per minute or fewer
    124, 124, 118, 118, 104, 104,  // 0.5
    120, 120, 113, 113, 96,  96,   // 1
    116, 116, 108, 108, 83,  83,   // 2
    113, 113, 101, 101, 70,  70,   // 3
    108, 108, 92,  92,  58,  58,   // 4
    102, 102, 77,  77,  45,  45,   // 5
    96,  96,  64,  64,  35,  35,   // 6
    90,  90,  54,  54,  28,  28,   // 7
    77,  77,  45,  45,  23,  23,   // 8
    67,  67,  38,  38,  0,   19,   // 9
    58,  58,  33,  33,  0,   17,   // 10
    52,  52,  0,   29,  0,   0,    // 11
    47,  47,  0,   27,  0,   0,    // 12
    0,   44,  0,   0,   0,   0,    // 13
    0,   40,  0,   0,   0,   0,    // 14
    0,   36,  0,   0,   0,   0,    // 15
    0,   0,   0,   0,   0,   0,    // more than 15
};
constexpr std::array<uint8_t, 6> CouplingMultiplierTable = {115, 115, 122, 128, 128, 128};

static_assert(FmaxTable.size() == 4 && FrequencyMultiplierTable.size() == 18 * 6 &&
              CouplingMultiplierTable.size() == 3 * 2);

// Value ranges. Raising H and D makes every divisor at least 38912, so hm is 1..256 and dm 179..255
// (1981) or 210..256 (1991), and fm is -5184..256 for any F. The equations' plain 32-bit products stay
// inside 32 bits only near the task the page rates: the 1981 vm for hand heights from -498 to 2022 mm,
// vm x t for F up to 3 x fmax, the 1991 t1 x t2 and t x fm x cm for hand heights from -9585 to
// 11109 mm. There the 64-bit products below give the same bits; beyond, they keep the exact value
// (a limit driven negative stays negative) where 32 bits would wrap.
namespace {

constexpr int32_t Mm152 = 152 << 16;
constexpr int32_t Mm254 = 254 << 16;
constexpr int32_t Mm762 = 762 << 16;

// A task period below 1 s counts as 1 s: both frequency rules divide by it.
int32_t countedPeriod(int32_t taskPeriod) { return taskPeriod < 1 ? 1 : taskPeriod; }

// Coupling codes other than fair and good count as poor.
uint8_t couplingRow(int32_t quality) { return (quality == 1 || quality == 2) ? uint8_t(quality) : 0; }

// A figure-unit length as mm x 65536; lengths beyond +-32 m wrap like every 32-bit value.
int32_t lengthMm16(int32_t figureUnits) { return int32_t(uint32_t(figureUnits) << 12); }

}  // namespace

ActionLimitTerms actionLimit1981Terms(int32_t H, int32_t V, int32_t D, uint8_t F, uint8_t longDuration) {
    ActionLimitTerms r{};
    const int32_t hq = H < Mm152 ? Mm152 : H;
    int32_t dq = absInt(D);  // the most negative D stays negative and is raised like any short travel
    if (dq < Mm254) dq = Mm254;
    const int64_t off = int64_t(V) - Mm762;
    r.vm = int32_t(65536 - (((off < 0 ? -off : off) * 26) >> 16));
    r.fmax = FmaxTable[(longDuration != 0 ? 2 : 0) + (V > Mm762 ? 1 : 0)];
    r.fm = 256 - (int32_t(F) * 256) / r.fmax;
    r.dm = 4980736 / (dq >> 8) + 179;
    r.hm = 9961472 / (hq >> 8);
    r.t = (r.fm * r.dm * r.hm) >> 10;  // at most 5184 x 255 x 256 in magnitude
    r.tv = int32_t((int64_t(r.vm) * r.t) >> 14);
    r.limit = int32_t((int64_t(r.tv) * 400 + 32768) >> 16);
    return r;
}

int32_t actionLimit1981(int32_t H, int32_t V, int32_t D, uint8_t F, uint8_t longDuration) {
    return actionLimit1981Terms(H, V, D, F, longDuration).limit;
}

WeightLimitTerms weightLimitTerms(int32_t H, int32_t V, int32_t D, int32_t A, uint8_t frequencyIndex,
                                  uint8_t durationClass, uint8_t coupling) {
    WeightLimitTerms r{};
    const int32_t hq = H < Mm254 ? Mm254 : H;
    int32_t dq = absInt(D);
    if (dq < Mm254) dq = Mm254;
    r.vm = 65536 - 19 * absInt((V >> 16) - 762);  // at least 65536 - 19 x 33530
    r.hm = 16646144 / (hq >> 8);
    // The asymmetry is its magnitude within the turn, 0..512: -100 and 924 both read 100.
    uint32_t a = uint32_t(A) & 1023u;
    if (a > 512u) a = 1024u - a;
    r.am = 65536 - 74 * int32_t(a);
    r.dm = 3014656 / (dq >> 8) + 210;
    r.t1 = (r.am * r.dm) >> 9;
    r.t2 = (r.vm * r.hm) >> 9;
    r.t = int32_t((int64_t(r.t1) * r.t2) >> 14);
    const uint32_t row = frequencyIndex > 17 ? 17u : frequencyIndex;  // beyond the table: the highest rate
    const uint32_t column = durationClass > 2 ? 2u : durationClass;   // and the longest shift
    r.fm = FrequencyMultiplierTable[row * 6 + column * 2 + (V >= Mm762 ? 1 : 0)];
    r.cm = CouplingMultiplierTable[couplingRow(coupling) * 2 + (V > Mm762 ? 1 : 0)];
    r.tfc = int32_t((int64_t(r.t) * r.fm * r.cm) >> 14);
    r.limit = int32_t((int64_t(r.tfc) * 227 + 32768) >> 16);
    return r;
}

int32_t recommendedWeightLimit(int32_t H, int32_t V, int32_t D, int32_t A, uint8_t frequencyIndex,
                               uint8_t durationClass, uint8_t coupling) {
    return weightLimitTerms(H, V, D, A, frequencyIndex, durationClass, coupling).limit;
}

uint8_t liftsPerMinute(int32_t taskPeriod) { return uint8_t(60 / countedPeriod(taskPeriod)); }

uint8_t liftFrequencyIndex(int32_t taskPeriod) {
    const int32_t period = countedPeriod(taskPeriod);
    if (period >= 300) return 0;
    if (period >= 120) return 1;
    const int32_t index = 60 / period + 1;
    return uint8_t(index > 17 ? 17 : index);
}

uint8_t workDurationClass(int32_t workDuration) {
    if (workDuration <= 3600) return 0;
    return workDuration <= 7200 ? 1 : 2;
}

int32_t liftingIndex(int32_t load, int32_t limit) {
    // No limit above 0 means no load is acceptable: the largest index, whatever the load.
    if (limit <= 0) return INT32_MAX;
    const int64_t index = int64_t(load) * 200 / limit;
    return index > INT32_MAX ? INT32_MAX : index < INT32_MIN ? INT32_MIN : int32_t(index);
}

void rateLiftingTask(ErgonomicResults& m) {
    const uint8_t perMinute = liftsPerMinute(m[TaskPeriodMeasure]);
    const uint8_t frequencyIndex = liftFrequencyIndex(m[TaskPeriodMeasure]);
    const uint8_t durationClass = workDurationClass(m[WorkDurationMeasure]);  // only class 0 is a short shift
    const uint8_t coupling = couplingRow(m[CouplingMeasure]);
    const int32_t travel = lengthMm16(m[VerticalTravelMeasure]);
    // Each origin measure has its destination next to it.
    for (int32_t end = 0; end < 2; ++end) {
        const int32_t h = lengthMm16(m[HandDistanceMeasure + end]);
        const int32_t v = lengthMm16(m[HandHeightMeasure + end]);
        m[ActionLimitMeasure + end] = actionLimit1981(h, v, travel, perMinute, durationClass);
        m[MaximumLimitMeasure + end] = 3 * m[ActionLimitMeasure + end];
        m[WeightLimitMeasure + end] = recommendedWeightLimit(h, v, travel, m[AsymmetryMeasure + end],
                                                             frequencyIndex, durationClass, coupling);
        m[LiftingIndexMeasure + end] = liftingIndex(m[LoadMeasure], m[WeightLimitMeasure + end]);
    }
}

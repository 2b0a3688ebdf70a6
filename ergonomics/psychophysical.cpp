// The population share of the lifting task: the acceptance table's axes, the block selection and the
// multilinear integer interpolation between its grid points.
#include "ergonomics/psychophysical.h"

#include <cstddef>

#include "fixmath/fixed_point.h"

namespace {

// The table holds 5..95 %, so interpolation inside its axes stays within 10..190 prf; a task off
// the axes is held to that range, never wrapped through the 8-bit measure.
constexpr int32_t LowestShare = 10;
constexpr int32_t HighestShare = 190;

// Zone limits of the hand height for lifting and lowering: knuckle and shoulder height.
constexpr int32_t FemaleKnuckle = 711, FemaleShoulder = 1346;
constexpr int32_t MaleKnuckle = 787, MaleShoulder = 1448;
constexpr int32_t LastTask = 6;

constexpr int32_t Loads0[] = {62,  76,  89,  102, 116, 129, 142, 156, 169,
                              182, 196, 209, 222, 236, 249, 262, 276, 289};
constexpr int32_t Loads1[] = {125, 142, 160, 178, 196, 214, 231, 249, 267,
                              285, 302, 320, 338, 356, 374, 391, 409, 427};
constexpr int32_t Loads2[] = {36,  49,  62,  76,  89,  102, 116, 129, 142,
                              156, 169, 182, 196, 209, 222, 236, 249, 262};
constexpr int32_t Loads4[] = {27,  36,  44,  53,  62,  71,  80,  89,  98,
                              107, 116, 125, 133, 142, 151, 160, 169, 178};
constexpr int32_t Loads5[] = {116, 129, 142, 156, 169, 182, 196, 209, 222,
                              236, 249, 262, 276, 289, 302, 316, 329, 343};
constexpr int32_t Loads6[] = {53,  67,  80,  93,  102, 111, 120, 129, 138,
                              147, 156, 165, 173, 182, 191, 200, 214, 227};
constexpr int32_t Loads7[] = {160, 173, 187, 200, 214, 227, 240, 254, 267,
                              280, 294, 307, 320, 334, 347, 360, 374, 387};
constexpr int32_t Loads9[] = {107, 120, 133, 147, 160, 173, 187, 200, 214,
                              227, 240, 254, 267, 280, 294, 307, 320, 334};
constexpr int32_t Loads11[] = {98,  111, 125, 138, 151, 165, 178, 191, 205,
                               218, 231, 245, 258, 271, 285, 298, 311, 325};
constexpr int32_t Loads12[] = {53,  71,  89,  107, 125, 142, 160, 178, 196,
                               214, 231, 249, 267, 285, 302, 320, 338, 356};
constexpr int32_t Loads13[] = {89,  111, 133, 156, 178, 200, 222, 245, 267,
                               289, 311, 334, 356, 378, 400, 423, 445, 467};
constexpr int32_t Loads14[] = {36,  53,  71,  89,  107, 125, 142, 160, 178,
                               196, 214, 231, 249, 267, 285, 302, 320, 338};
constexpr int32_t Loads16[] = {111, 125, 138, 151, 165, 178, 191, 205, 218, 231, 245, 258,
                               271, 285, 298, 311, 325, 338, 351, 365, 378, 391, 405, 418,
                               431, 445, 458, 472, 485, 498, 512, 525, 538, 552, 565, 578};
constexpr int32_t Loads20[] = {111, 125, 138, 151, 165, 178, 191, 205, 218,
                               231, 245, 258, 271, 285, 298, 311, 325};
constexpr int32_t Loads21[] = {138, 160, 182, 200, 218, 236, 254, 271, 289,
                               307, 325, 343, 360, 378, 396, 418, 440};

constexpr int32_t HandlingPeriods[5] = {15, 30, 60, 300, 28800};  // lifting, lowering, carrying
constexpr int32_t ForcePeriods[5] = {30, 60, 300, 1800, 28800};   // pushing and pulling

struct Vertical {
    int32_t count, v[3];
};
struct Horizontal {
    int32_t count, w[3];
};
constexpr Vertical Travel711 = {3, {254, 508, 711}}, Travel762 = {3, {254, 508, 762}};
constexpr Vertical FemaleHands = {3, {559, 889, 1346}}, MaleHands = {3, {635, 940, 1448}};
constexpr Vertical FemaleCarry = {2, {787, 1016, 0}}, MaleCarry = {2, {838, 1092, 0}};
constexpr Horizontal HandDistances = {3, {178, 254, 381}};
constexpr Horizontal PushDistances = {3, {2134, 7620, 15240}};
constexpr Horizontal CarryDistances = {3, {2134, 4267, 8534}};
constexpr Horizontal NoHorizontal = {1, {0, 0, 0}};

template <size_t N>
constexpr AcceptanceAxes makeAxes(const int32_t (&loads)[N], const Vertical& vertical,
                                  const Horizontal& horizontal, const int32_t (&periods)[5]) {
    AcceptanceAxes axes = {};
    axes.loadCount = int32_t(N);
    for (size_t j = 0; j < N; ++j) axes.loads[j] = loads[j];
    axes.verticalCount = vertical.count;
    axes.horizontalCount = horizontal.count;
    for (int32_t j = 0; j < 3; ++j) {
        axes.vertical[j] = vertical.v[j];
        axes.horizontal[j] = horizontal.w[j];
    }
    for (int32_t j = 0; j < 5; ++j) axes.period[j] = periods[j];
    return axes;
}

struct AxesTable {
    AcceptanceAxes block[AcceptanceSelectorCount];
};

consteval AxesTable makeAxesTable() {
    const int32_t(&P)[5] = HandlingPeriods;
    const int32_t(&Q)[5] = ForcePeriods;
    AxesTable t = {{
        makeAxes(Loads0, Travel711, HandDistances, P),      // female lift, floor to knuckle
        makeAxes(Loads1, Travel762, HandDistances, P),      // male lift, floor to knuckle
        makeAxes(Loads2, Travel762, HandDistances, P),      // female lift, knuckle to shoulder
        makeAxes(Loads1, Travel762, HandDistances, P),      // male lift, knuckle to shoulder
        makeAxes(Loads4, Travel762, HandDistances, P),      // female lift, above the shoulder
        makeAxes(Loads5, Travel762, HandDistances, P),      // male lift, above the shoulder
        makeAxes(Loads6, Travel762, HandDistances, P),      // female lowering, to the floor
        makeAxes(Loads7, Travel762, HandDistances, P),      // male lowering, to the floor
        makeAxes(Loads6, Travel762, HandDistances, P),      // female lowering, from knuckle height
        makeAxes(Loads9, Travel762, HandDistances, P),      // male lowering, from knuckle height
        makeAxes(Loads6, Travel762, HandDistances, P),      // female lowering, from above the shoulder
        makeAxes(Loads11, Travel762, HandDistances, P),     // male lowering, from above the shoulder
        makeAxes(Loads12, FemaleHands, PushDistances, Q),   // task 2, female
        makeAxes(Loads13, MaleHands, PushDistances, Q),     // task 2, male
        makeAxes(Loads14, FemaleHands, PushDistances, Q),   // task 3, female
        makeAxes(Loads13, MaleHands, PushDistances, Q),     // task 3, male
        makeAxes(Loads16, FemaleHands, NoHorizontal, Q),    // task 4, female
        makeAxes(Loads16, MaleHands, NoHorizontal, Q),      // task 4, male
        makeAxes(Loads16, FemaleHands, NoHorizontal, Q),    // task 5, female
        makeAxes(Loads16, MaleHands, NoHorizontal, Q),      // task 5, male
        makeAxes(Loads20, FemaleCarry, CarryDistances, P),  // task 6, female
        makeAxes(Loads21, MaleCarry, CarryDistances, P),    // task 6, male
    }};
    int32_t start = 0;
    for (AcceptanceAxes& axes : t.block) {
        axes.start = start;
        start += axes.loadCount * axes.verticalCount * axes.horizontalCount * 5;
    }
    return t;
}

constexpr AxesTable Axes = makeAxesTable();
static_assert(Axes.block[15].start == 810 * 15 && Axes.block[16].start == 12960 &&
              Axes.block[19].start == 12960 + 540 * 3 && Axes.block[20].start == 15120 &&
              Axes.block[21].start + 510 == AcceptanceTableSize);

// ((v - lo) << shift) / (hi - lo): the position of v between two grid values, 1.0 = 1 << shift.
// The difference wraps rather than overflows for values far off the axis.
int32_t gridFraction(int32_t v, int32_t lo, int32_t hi, int32_t shift) {
    return int32_t((uint32_t(v) - uint32_t(lo)) << shift) / (hi - lo);
}

// a + ((b - a) >> 8) * t: one interpolation step of values scaled by 65536 with an 8-bit weight.
int32_t mixStep(int32_t a, int32_t b, int32_t t) {
    const int32_t step = int32_t(uint32_t(b) - uint32_t(a)) >> 8;
    return int32_t(uint32_t(a) + uint32_t(step) * uint32_t(t));
}

}  // namespace

const AcceptanceAxes& acceptanceAxes(int32_t selector) { return Axes.block[selector]; }

int32_t acceptanceIndex(const AcceptanceAxes& axes, int32_t k, int32_t h, int32_t w, int32_t p) {
    const int32_t row = (axes.loadCount - 1 - k) * axes.verticalCount + (axes.verticalCount - 1 - h);
    return axes.start + (row * axes.horizontalCount + w) * 5 + p;
}

int32_t acceptanceSelector(uint8_t task, bool male, int32_t originHeight, int32_t destinationHeight) {
    if (task > LastTask) return -1;
    const int32_t gender = male ? 1 : 0;
    if (task >= 2) return 2 * (task + 4) + gender;
    const int32_t height = task == 0 ? destinationHeight : originHeight;
    const int32_t knuckle = male ? MaleKnuckle : FemaleKnuckle;
    const int32_t shoulder = male ? MaleShoulder : FemaleShoulder;
    const int32_t zone = (height >= knuckle ? 1 : 0) + (height >= shoulder ? 1 : 0) + (task == 1 ? 3 : 0);
    return 2 * zone + gender;
}

int32_t populationAcceptanceIn(const uint8_t* table, uint8_t task, uint8_t male, int32_t load,
                               int32_t originHeight, int32_t destinationHeight, int32_t handDistance,
                               int32_t period, int32_t travelDistance) {
    const int32_t selector = acceptanceSelector(task, male != 0, originHeight, destinationHeight);
    if (selector < 0) return LowestShare;
    const AcceptanceAxes& axes = Axes.block[selector];
    const bool handling = selector < 12;  // lifting and lowering
    const int32_t y =
        handling ? absInt(int32_t(uint32_t(destinationHeight) - uint32_t(originHeight))) : originHeight;
    const int32_t x = handling ? handDistance : travelDistance;

    int32_t k = 0;
    for (int32_t j = 1; j < axes.loadCount - 1; ++j) k += axes.loads[j] <= load ? 1 : 0;
    const int32_t b = axes.verticalCount == 3 && y >= axes.vertical[1] ? 1 : 0;
    const int32_t w = axes.horizontalCount == 3 && x >= axes.horizontal[1] ? 1 : 0;
    int32_t i = 0;
    for (int32_t j = 1; j <= 3; ++j) i += axes.period[j] <= period ? 1 : 0;

    const int32_t tp = gridFraction(period, axes.period[i], axes.period[i + 1], 16);
    const int32_t tw =
        axes.horizontalCount == 3 ? gridFraction(x, axes.horizontal[w], axes.horizontal[w + 1], 8) : 0;
    const int32_t tv = gridFraction(y, axes.vertical[b], axes.vertical[b + 1], 8);
    const int32_t tl = gridFraction(load, axes.loads[k], axes.loads[k + 1], 8);

    // Corners by load row, then vertical class, then horizontal class; the period first.
    int32_t byLoad[2];
    for (int32_t dk = 0; dk < 2; ++dk) {
        int32_t byVertical[2];
        for (int32_t dh = 0; dh < 2; ++dh) {
            int32_t byHorizontal[2] = {0, 0};
            for (int32_t dw = 0; dw < axes.horizontalCount && dw < 2; ++dw) {
                const int32_t at = acceptanceIndex(axes, k + dk, b + dh, w + dw, i);
                const int32_t a = table[at], later = table[at + 1];
                byHorizontal[dw] = int32_t(uint32_t(later - a) * uint32_t(tp) + (uint32_t(a) << 16));
            }
            byVertical[dh] =
                axes.horizontalCount == 3 ? mixStep(byHorizontal[0], byHorizontal[1], tw) : byHorizontal[0];
        }
        byLoad[dk] = mixStep(byVertical[0], byVertical[1], tv);
    }
    const int32_t step = int32_t(uint32_t(byLoad[1]) - uint32_t(byLoad[0])) >> 8;
    const int32_t share = int32_t(uint32_t(byLoad[0]) + uint32_t(tl) * uint32_t(step) + 16384u) >> 15;
    return share < LowestShare ? LowestShare : (share > HighestShare ? HighestShare : share);
}

int32_t populationAcceptance(uint8_t task, uint8_t male, int32_t load, int32_t originHeight,
                             int32_t destinationHeight, int32_t handDistance, int32_t period,
                             int32_t travelDistance) {
    return populationAcceptanceIn(AcceptanceTable, task, male, load, originHeight, destinationHeight,
                                  handDistance, period, travelDistance);
}

void ratePopulationShare(ErgonomicResults& m) {
    // The table's axes are in millimetres, the measures in figure units.
    const int32_t share = populationAcceptance(uint8_t(m[TaskCodeMeasure]), m[GenderMeasure] != 0 ? 1 : 0,
                                               m[LoadMeasure], m[HandHeightMeasure] >> 4,
                                               m[HandHeightMeasure + 1] >> 4, m[HandDistanceMeasure] >> 4,
                                               m[TaskPeriodMeasure], m[TravelDistanceMeasure] >> 4);
    m[PopulationShareMeasure] = share & 0xFF;
}

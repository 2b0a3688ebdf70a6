// make_acceptance_table: derives the psychophysical acceptance table (ergonomics/acceptance_table.cpp)
// from a published model of maximum acceptable loads, calibrated to the rows and results the table
// must give (the pinned entries and results below).
//
//   make_acceptance_table OUT.cpp            writes the C++ source of AcceptanceTable
//   make_acceptance_table OUT.cpp --report   the same, and prints the calibration to stdout
//
// THE MODEL. For every cell of a block (one vertical class, horizontal class and period) the maximum
// acceptable load of the population is normal with mean mu and standard deviation sigma; the share who
// accept a load L is 1 - Phi((L - mu) / sigma), stored as a whole percent and held to 5..95.
// Shape and spread come from the regression equations for maximum acceptable loads of Potvin,
// Ciriello, Snook, Maynard and Brogmus (2021, Ergonomics 64(8)), which model the Snook and Ciriello
// (1991) tables: mean load MAL = reference load x factors in hand distance, vertical range middle or
// hand height, vertical or horizontal distance and frequency, with a coefficient of variation CV per
// task and sex (the male sustained-push V^2 divisor is taken as 0.6887; another transcription has
// 0.6687). How our blocks meet the equations:
//   - lifting and lowering (selectors 0..11): H = the horizontal class, DV = the vertical class (the
//     travel), VRM = the middle of a travel that ends at knuckle height for zone 0, starts at knuckle
//     height for zone 1 and at shoulder height for zone 2 (the zone limits, 711/1346 mm for women,
//     787/1448 mm for men); a lowering covers the same band downward.
//   - task 2 = sustained push, 3 = sustained pull (selectors 12..15): V = hand height, DH = travel
//     distance; task 4 = initial push, 5 = initial pull (16..19): no distance axis, DH = 7.62 m, the
//     middle travel distance of the sustained blocks; task 6 = carry (20, 21).
//   - F = 60 / period actions per minute.
// A block's cell means are mu = R x (MAL / G)^E, where G is the geometric mean of MAL over the
// block's cells (so R is the geometric mean of mu), E stretches or flattens the equations' contrasts,
// and sigma = kappa x CV x mu.
//
// THE CALIBRATION. The equations are far less conservative than our rows (the rated task has a mean
// near 75 N in our rows and near 140 N in the equations), so every block gets its own level R:
//   1. Selector 4, rows 98 N and 107 N: every cell whose two shares lie strictly inside 5..95 gives
//      mu and sigma exactly (two probits, two loads). kappa = their mean sigma / mu over the
//      equations' CV for the task.
//   2. Selector 0, first and last rows: each share strictly inside 5..95 gives mu with that spread.
//   3. Least squares of log mu on log(MAL / G) over the cells of 1 and 2 give E and R of selectors
//      0 and 4 (each its own line) and the pooled exponent of both (one slope, an intercept per
//      block), which every other block takes.
//   4. Selectors 5, 8 and 10 (the male lift, the two lowerings): R by bisection so that the model's
//      own unrounded lookup gives the pinned result (185, 129, 81).
//   5. The other lifting and lowering blocks: the geometric mean of the ratios R / G of the five
//      blocks calibrated so far (the conservativeness our data show for this kind of task).
//   6. Push, pull and carry blocks, pinned to nothing but their axes: one ratio R / G per task
//      for its female and male block together (keeping the equations' contrast between the sexes),
//      by bisection so that the pair's mean share equals the mean share of the five calibrated
//      blocks, which places the blocks on their own load axes as those sit on theirs.
// Then the entries are pinned: each cell that holds one is moved, in probits at its pinned loads, the
// least that makes the rounded shares the pinned ones (with 0.1 % to spare); a cell pinned at one
// load keeps its sigma / mu, one pinned at two loads takes both from the two probits. For each
// pinned result of step 4 the one cell it reads gets the pair of shares nearest the model that gives
// the result, pinned the same way. Last, cells of different spread can cross, so in every load row
// the shares (held to 5..95, not yet rounded) are made to rise with the period by least-squares
// isotonic regression; the normal model already makes them fall with the load, and isotonic
// regression keeps a row below the row of a lighter load. The program checks every pinned entry and
// result, the order along load and period and the range, and fails rather than write a table that
// breaks one. --report prints what the calibration found (kappa, E, R, R / G and mean share per block).
//
// DETERMINISM. Only +, -, *, / of doubles and the exact floor, frexp and ldexp (the same on every
// IEEE machine), with our own series for exp, log and Phi; every share is checked to lie at least
// 1e-6 % away from a rounding boundary, so that a last-bit difference anywhere (a fused multiply-add,
// another order of operations) could not change a byte.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "ergonomics/psychophysical.h"

namespace {

constexpr int32_t SelectorCount = AcceptanceSelectorCount;
constexpr double Newton = 9.80665;  // per kilogram-force

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "make_acceptance_table: %s\n", what);
    std::exit(1);
}

// ---- Deterministic elementary functions -------------------------------------------------------

constexpr double Ln2Hi = 6.93147180369123816490e-01;  // low bits 0, so n * Ln2Hi is exact
constexpr double Ln2Lo = 1.90821492927058770002e-10;
constexpr double Ln2 = 0.69314718055994530942;
constexpr double InvSqrt2Pi = 0.39894228040143267794;

double expD(double x) {
    if (x < -700.0) return 0.0;
    if (x > 700.0) fail("exp out of range");
    const double n = std::floor(x / Ln2 + 0.5);
    const double r = (x - n * Ln2Hi) - n * Ln2Lo;  // |r| <= 0.35
    double term = 1.0, sum = 1.0;
    for (int j = 1; j <= 24; ++j) {
        term = term * r / j;
        sum += term;
    }
    return std::ldexp(sum, int(n));
}

double logD(double x) {
    if (!(x > 0.0)) fail("log of a value that is not positive");
    int e = 0;
    double m = std::frexp(x, &e);  // x = m 2^e, m in [0.5, 1)
    if (m < 0.70710678118654752440) {
        m *= 2.0;
        e -= 1;
    }
    const double s = (m - 1.0) / (m + 1.0), s2 = s * s;  // |s| < 0.172
    double power = s, sum = s;
    for (int j = 3; j <= 41; j += 2) {
        power *= s2;
        sum += power / j;
    }
    return e * Ln2Hi + (2.0 * sum + e * Ln2Lo);
}

double powD(double a, double b) { return expD(b * logD(a)); }

// 1 - Phi(z) from Phi(z) = 1/2 + phi(z) (z + z^3/3 + z^5/(3*5) + ...), whose terms share one sign.
double upperTail(double z) {
    if (z > 9.0) return 0.0;
    if (z < -9.0) return 1.0;
    double term = z, sum = z;
    for (int j = 3; j < 1000; j += 2) {
        term = term * z * z / j;
        sum += term;
        if (std::fabs(term) < 1e-18 * std::fabs(sum)) break;
    }
    return 0.5 - InvSqrt2Pi * expD(-0.5 * z * z) * sum;
}

// The z at which the upper tail is `share` percent.
double probit(double share) {
    double lo = -9.0, hi = 9.0;
    for (int j = 0; j < 80; ++j) {
        const double mid = 0.5 * (lo + hi);
        if (100.0 * upperTail(mid) > share)
            lo = mid;
        else
            hi = mid;
    }
    return 0.5 * (lo + hi);
}

// ---- The regression equations ----------------------------------------------------------------

enum class Kind { Lift, Lower, SustainedPush, SustainedPull, InitialPush, InitialPull, Carry };

struct BlockInfo {
    Kind kind;
    bool male;
    int32_t zone;  // lifting and lowering only
};

BlockInfo blockInfo(int32_t o) {
    const bool male = (o & 1) != 0;
    if (o < 6) return {Kind::Lift, male, o >> 1};
    if (o < 12) return {Kind::Lower, male, (o >> 1) - 3};
    static constexpr Kind Others[5] = {Kind::SustainedPush, Kind::SustainedPull, Kind::InitialPush,
                                       Kind::InitialPull, Kind::Carry};
    return {Others[(o >> 1) - 6], male, 0};
}

const char* blockName(int32_t o) {
    static const char* const Names[SelectorCount] = {
        "female lift, destination below knuckle height",
        "male lift, destination below knuckle height",
        "female lift, destination between knuckle and shoulder height",
        "male lift, destination between knuckle and shoulder height",
        "female lift, destination at or above shoulder height",
        "male lift, destination at or above shoulder height",
        "female lowering, origin below knuckle height",
        "male lowering, origin below knuckle height",
        "female lowering, origin between knuckle and shoulder height",
        "male lowering, origin between knuckle and shoulder height",
        "female lowering, origin at or above shoulder height",
        "male lowering, origin at or above shoulder height",
        "task 2, female sustained push",
        "task 2, male sustained push",
        "task 3, female sustained pull",
        "task 3, male sustained pull",
        "task 4, female initial push",
        "task 4, male initial push",
        "task 5, female initial pull",
        "task 5, male initial pull",
        "task 6, female carry",
        "task 6, male carry",
    };
    return Names[o];
}

constexpr double ForceDistanceWithoutAxis = 7.62;  // m, for the push and pull blocks without one

double equationsCv(int32_t o) {
    const BlockInfo b = blockInfo(o);
    switch (b.kind) {
        case Kind::Lift:
            return b.male ? 0.276 : 0.260;
        case Kind::Lower:
            return b.male ? 0.304 : 0.307;
        case Kind::SustainedPush:
            return b.male ? 0.267 : 0.286;
        case Kind::SustainedPull:
            return b.male ? 0.257 : 0.298;
        case Kind::InitialPush:
            return b.male ? 0.231 : 0.214;
        case Kind::InitialPull:
            return b.male ? 0.238 : 0.234;
        case Kind::Carry:
            return b.male ? 0.278 : 0.231;
    }
    return 0.0;
}

// Mean maximum acceptable load in newtons for a cell: vertical and horizontal class in mm (horizontal
// 0 where the block has none), period in s.
double equationsMean(int32_t o, int32_t verticalMm, int32_t horizontalMm, int32_t period) {
    const BlockInfo b = blockInfo(o);
    const double lf = logD(60.0 / period), lf2 = lf * lf;
    double kg = 0.0;
    if (b.kind == Kind::Lift || b.kind == Kind::Lower) {
        const double knuckle = (b.male ? 787 : 711) / 1000.0, shoulder = (b.male ? 1448 : 1346) / 1000.0;
        const double dv = verticalMm / 1000.0, h = horizontalMm / 1000.0;
        const double vrm =
            b.zone == 0 ? knuckle - dv / 2 : (b.zone == 1 ? knuckle + dv / 2 : shoulder + dv / 2);
        const bool lower = b.kind == Kind::Lower;
        if (b.male) {
            const double f = lower ? 0.5773 - lf / 10.80 - lf2 / 255.9 : 0.6259 - lf / 9.092 - lf2 / 125.0;
            kg = (lower ? 95.9 : 82.6) * (1.3532 - h / 0.7079) * (0.7746 + vrm / 1.912 - vrm * vrm / 3.296) *
                 (0.8695 - logD(dv) / 10.62) * f;
        } else {
            kg = (lower ? 37.0 : 34.9) * (1.2602 - h / 0.7686) * (0.9877 + vrm / 13.69 - vrm * vrm / 9.221) *
                 (0.8199 - logD(dv) / 7.696) * (0.6767 - lf / 12.59 - lf2 / 228.2);
        }
    } else if (b.kind == Kind::Carry) {
        const double v = verticalMm / 1000.0, dh = horizontalMm / 1000.0;
        kg = b.male ? 74.9 * (1.5505 - v / 1.417) * (1.1172 - logD(dh) / 6.332) *
                          (0.5149 - lf / 7.958 - lf2 / 131.1)
                    : 28.6 * (1.1645 - v / 4.437) * (1.0101 - dh / 207.8) * (0.6224 - lf / 16.33);
    } else {
        const bool sustained = b.kind == Kind::SustainedPush || b.kind == Kind::SustainedPull;
        const bool push = b.kind == Kind::SustainedPush || b.kind == Kind::InitialPush;
        const double v = verticalMm / 1000.0;
        const double dh = horizontalMm > 0 ? horizontalMm / 1000.0 : ForceDistanceWithoutAxis;
        if (!b.male) {
            kg = sustained ? 25.5 * (-0.6539 + v / 0.2941 - v * v / 0.5722) *
                                 (1.0391 - dh / 52.91 + dh * dh / 7975) * (0.6086 - lf / 11.95 - lf2 / 304.4)
                           : 36.9 * (-0.5304 + v / 0.3361 - v * v / 0.6915) *
                                 (1.0286 - dh / 72.22 + dh * dh / 9782) * (0.7251 - lf / 13.19 - lf2 / 197.3);
        } else if (sustained) {
            const double hands = push ? 65.3 * (2.2940 - v / 0.3345 + v * v / 0.6887)
                                      : 61.0 * (2.1977 - v / 0.3850 + v * v / 0.9047);
            kg = hands * (1.1035 - logD(dh) / 7.170) * (0.4896 - lf / 10.20 - lf2 / 403.9);
        } else {
            const double hands = push ? 70.3 * (1.2737 - v / 1.335 + v * v / 2.576)
                                      : 69.8 * (1.7186 - v / 0.6888 + v * v / 2.025);
            kg = hands * (1.0790 - logD(dh) / 9.392) * (0.6281 - lf / 13.07 - lf2 / 379.5);
        }
    }
    if (!(kg > 0.0)) fail("the equations give no positive load for a cell");
    return kg * Newton;
}

// ---- Blocks, cells and the model -------------------------------------------------------------

struct Cell {
    int32_t h, w, p;
    double equations;  // MAL of the equations, N
    double mu, sigma;  // the model after calibration and pinning
};

struct Block {
    const AcceptanceAxes* axes;
    std::vector<Cell> cells;  // by h, then w, then p
    double geometricMean;     // G
    double cv;                // kappa x CV
    double level;             // R
    double exponent;          // E
};

Block blocks[SelectorCount];
double pooledExponent = 1.0, kappa = 1.0;

Cell& cellAt(Block& b, int32_t h, int32_t w, int32_t p) {
    return b.cells[size_t((h * b.axes->horizontalCount + w) * 5 + p)];
}

void setupBlocks() {
    for (int32_t o = 0; o < SelectorCount; ++o) {
        Block& b = blocks[o];
        b.axes = &acceptanceAxes(o);
        double logSum = 0.0;
        for (int32_t h = 0; h < b.axes->verticalCount; ++h)
            for (int32_t w = 0; w < b.axes->horizontalCount; ++w)
                for (int32_t p = 0; p < 5; ++p) {
                    const int32_t horizontal = b.axes->horizontalCount == 3 ? b.axes->horizontal[w] : 0;
                    const double mal = equationsMean(o, b.axes->vertical[h], horizontal, b.axes->period[p]);
                    b.cells.push_back({h, w, p, mal, 0.0, 0.0});
                    logSum += logD(mal);
                }
        b.geometricMean = expD(logSum / double(b.cells.size()));
    }
}

// Sets every cell of a block from its level, exponent and spread.
void applyModel(Block& b, double level, double exponent, double cv) {
    b.level = level;
    b.exponent = exponent;
    b.cv = cv;
    for (Cell& c : b.cells) {
        c.mu = level * powD(c.equations / b.geometricMean, exponent);
        c.sigma = cv * c.mu;
    }
}

double shareAt(const Cell& c, int32_t load) { return 100.0 * upperTail((load - c.mu) / c.sigma); }

double clampShare(double s) { return s < 5.0 ? 5.0 : (s > 95.0 ? 95.0 : s); }

// The stored percentage; a share this close to a rounding boundary could round differently on
// another machine, so it stops the program.
double closestToBoundary = 1.0;  // for the report

uint8_t storedShare(double s) {
    for (int32_t j = 5; j < 95; ++j) {
        const double d = std::fabs(s - (j + 0.5));
        if (d < 1e-6) fail("a share lies on a rounding boundary");
        if (d < closestToBoundary) closestToBoundary = d;
    }
    if (s < 5.5) return 5;
    if (s >= 94.5) return 95;
    return uint8_t(std::floor(s + 0.5));
}

double blockMeanShare(const Block& b) {
    double sum = 0.0;
    for (const Cell& c : b.cells)
        for (int32_t k = 0; k < b.axes->loadCount; ++k) sum += clampShare(shareAt(c, b.axes->loads[k]));
    return sum / double(b.cells.size() * size_t(b.axes->loadCount));
}

// ---- What the table must hold ----------------------------------------------------------------

// Selector 4 at 98 N (row 8) and 107 N (row 9): [row][vertical class][horizontal class][period].
constexpr uint8_t RatedTaskRows[2][3][3][5] = {
    {{{53, 62, 76, 82, 95}, {35, 46, 63, 72, 89}, {5, 13, 28, 40, 72}},
     {{53, 58, 66, 74, 95}, {35, 40, 50, 61, 84}, {5, 5, 16, 26, 60}},
     {{27, 36, 52, 63, 85}, {13, 19, 34, 46, 76}, {5, 5, 5, 13, 45}}},
    {{{40, 50, 67, 75, 95}, {23, 33, 51, 62, 84}, {5, 5, 17, 27, 61}},
     {{40, 45, 55, 65, 86}, {23, 27, 37, 49, 77}, {5, 5, 5, 15, 48}},
     {{16, 23, 39, 51, 79}, {5, 5, 22, 33, 66}, {5, 5, 5, 5, 32}}},
};
constexpr int32_t RatedTaskFirstRow = 8;

// Selector 0: the heaviest load (row 17) at the highest vertical class, the lightest (row 0) at the
// lowest: [horizontal class][period].
constexpr uint8_t FloorLiftHeaviest[3][5] = {{5, 5, 5, 5, 13}, {5, 5, 5, 5, 5}, {5, 5, 5, 5, 5}};
constexpr uint8_t FloorLiftLightest[3][5] = {
    {95, 95, 95, 95, 95}, {95, 95, 95, 95, 95}, {84, 86, 89, 95, 95}};

struct PinnedEntry {
    int32_t selector, k, h, w, p;
    uint8_t share;
};

std::vector<PinnedEntry> pinnedEntries() {
    std::vector<PinnedEntry> list;
    for (int32_t r = 0; r < 2; ++r)
        for (int32_t h = 0; h < 3; ++h)
            for (int32_t w = 0; w < 3; ++w)
                for (int32_t p = 0; p < 5; ++p)
                    list.push_back({4, RatedTaskFirstRow + r, h, w, p, RatedTaskRows[r][h][w][p]});
    for (int32_t w = 0; w < 3; ++w)
        for (int32_t p = 0; p < 5; ++p) {
            list.push_back({0, 17, 2, w, p, FloorLiftHeaviest[w][p]});
            list.push_back({0, 0, 0, w, p, FloorLiftLightest[w][p]});
        }
    return list;
}

struct PinnedResult {
    uint8_t task, male;
    int32_t load, origin, destination, hand, period, travel;
    int32_t share;
};

// The rated task (female lift of 98 N from 914 to 1676 mm, 381 mm out, every 300 s) and variants.
constexpr PinnedResult PinnedResults[] = {
    {0, 0, 98, 914, 1676, 381, 300, 0, 26}, {0, 0, 100, 914, 1676, 381, 300, 0, 23},
    {0, 0, 98, 914, 1676, 381, 100, 0, 13}, {0, 1, 98, 914, 1676, 381, 300, 0, 185},
    {1, 0, 98, 1676, 914, 381, 300, 0, 81}, {1, 0, 98, 914, 1676, 381, 300, 0, 129},
};

// The lookup's position inside the grid, as its integer weights give it.
struct GridPosition {
    int32_t selector, k, b, w, i;
    double tl, tv, tw, tp;  // weights of the upper grid value, 1.0 = on it
};

GridPosition gridPosition(const PinnedResult& r) {
    GridPosition g = {};
    g.selector = acceptanceSelector(r.task, r.male != 0, r.origin, r.destination);
    const AcceptanceAxes& a = acceptanceAxes(g.selector);
    const int32_t y = g.selector < 12 ? std::abs(r.destination - r.origin) : r.origin;
    const int32_t x = g.selector < 12 ? r.hand : r.travel;
    for (int32_t j = 1; j < a.loadCount - 1; ++j) g.k += a.loads[j] <= r.load ? 1 : 0;
    g.b = a.verticalCount == 3 && y >= a.vertical[1] ? 1 : 0;
    g.w = a.horizontalCount == 3 && x >= a.horizontal[1] ? 1 : 0;
    for (int32_t j = 1; j <= 3; ++j) g.i += a.period[j] <= r.period ? 1 : 0;
    auto weight = [](int32_t v, int32_t lo, int32_t hi, int32_t shift) {
        return double(((v - lo) << shift) / (hi - lo)) / double(1 << shift);
    };
    g.tl = weight(r.load, a.loads[g.k], a.loads[g.k + 1], 8);
    g.tv = weight(y, a.vertical[g.b], a.vertical[g.b + 1], 8);
    g.tw = a.horizontalCount == 3 ? weight(x, a.horizontal[g.w], a.horizontal[g.w + 1], 8) : 0.0;
    g.tp = weight(r.period, a.period[g.i], a.period[g.i + 1], 16);
    return g;
}

// The model's own result for a pinned task, multilinear in unrounded shares.
double modelResult(const PinnedResult& r) {
    const GridPosition g = gridPosition(r);
    Block& b = blocks[g.selector];
    const int32_t horizontals = b.axes->horizontalCount == 3 ? 2 : 1;
    double total = 0.0;
    for (int32_t dk = 0; dk < 2; ++dk)
        for (int32_t dh = 0; dh < 2; ++dh)
            for (int32_t dw = 0; dw < horizontals; ++dw)
                for (int32_t dp = 0; dp < 2; ++dp) {
                    double weight = (dk ? g.tl : 1 - g.tl) * (dh ? g.tv : 1 - g.tv) * (dp ? g.tp : 1 - g.tp);
                    if (horizontals == 2) weight *= dw ? g.tw : 1 - g.tw;
                    if (weight == 0.0) continue;
                    const Cell& c = cellAt(b, g.b + dh, g.w + dw, g.i + dp);
                    total += weight * clampShare(shareAt(c, b.axes->loads[g.k + dk]));
                }
    return 2.0 * total;
}

// ---- Calibration -----------------------------------------------------------------------------

struct Observation {
    int32_t selector;
    double x, y;  // log(MAL / G), log mu
};

// Steps 1 to 3: kappa, E and the levels of selectors 0 and 4.
void calibrateFromRows() {
    const Block& b4 = blocks[4];
    std::vector<Observation> seen;
    double spreadSum = 0.0;
    int32_t spreadCount = 0;
    for (int32_t h = 0; h < 3; ++h)
        for (int32_t w = 0; w < 3; ++w)
            for (int32_t p = 0; p < 5; ++p) {
                const int32_t s1 = RatedTaskRows[0][h][w][p], s2 = RatedTaskRows[1][h][w][p];
                if (s1 <= 5 || s1 >= 95 || s2 <= 5 || s2 >= 95) continue;
                const int32_t l1 = b4.axes->loads[RatedTaskFirstRow],
                              l2 = b4.axes->loads[RatedTaskFirstRow + 1];
                const double z1 = probit(s1), z2 = probit(s2);
                const double sigma = (l2 - l1) / (z2 - z1), mu = l1 - sigma * z1;
                const Cell& c = b4.cells[size_t((h * 3 + w) * 5 + p)];
                seen.push_back({4, logD(c.equations / b4.geometricMean), logD(mu)});
                spreadSum += sigma / mu;
                ++spreadCount;
            }
    kappa = spreadSum / spreadCount / equationsCv(4);
    const Block& b0 = blocks[0];
    const double cv0 = kappa * equationsCv(0);
    for (const PinnedEntry& e : pinnedEntries()) {
        if (e.selector != 0 || e.share <= 5 || e.share >= 95) continue;
        const double mu = b0.axes->loads[e.k] / (1.0 + cv0 * probit(e.share));
        const Cell& c = b0.cells[size_t((e.h * 3 + e.w) * 5 + e.p)];
        seen.push_back({0, logD(c.equations / b0.geometricMean), logD(mu)});
    }
    double meanX[2] = {0, 0}, meanY[2] = {0, 0}, count[2] = {0, 0};
    for (const Observation& s : seen) {
        const int32_t g = s.selector == 4 ? 1 : 0;
        meanX[g] += s.x;
        meanY[g] += s.y;
        count[g] += 1;
    }
    for (int32_t g = 0; g < 2; ++g) {
        meanX[g] /= count[g];
        meanY[g] /= count[g];
    }
    double sxy[2] = {0, 0}, sxx[2] = {0, 0};
    for (const Observation& s : seen) {
        const int32_t g = s.selector == 4 ? 1 : 0;
        sxy[g] += (s.x - meanX[g]) * (s.y - meanY[g]);
        sxx[g] += (s.x - meanX[g]) * (s.x - meanX[g]);
    }
    pooledExponent = (sxy[0] + sxy[1]) / (sxx[0] + sxx[1]);
    const double e0 = sxy[0] / sxx[0], e4 = sxy[1] / sxx[1];
    applyModel(blocks[0], expD(meanY[0] - e0 * meanX[0]), e0, cv0);
    applyModel(blocks[4], expD(meanY[1] - e4 * meanX[1]), e4, kappa * equationsCv(4));
}

// Finds the level of a block at which `measure` (rising with the level) reaches `target`.
template <typename Measure>
void solveLevel(int32_t o, double target, Measure measure) {
    Block& b = blocks[o];
    const double cv = kappa * equationsCv(o);
    double lo = logD(b.geometricMean) - 3.0, hi = logD(b.geometricMean) + 3.0;
    for (int32_t j = 0; j < 100; ++j) {
        const double mid = 0.5 * (lo + hi);
        applyModel(b, expD(mid), pooledExponent, cv);
        if (measure() < target)
            lo = mid;
        else
            hi = mid;
    }
    applyModel(b, expD(0.5 * (lo + hi)), pooledExponent, cv);
}

// The female block of a task and the male one after it share one ratio R / G, so that the equations'
// contrast between the sexes stays; the ratio puts the pair's mean share at `target`.
void solvePairRatio(int32_t female, double target) {
    Block& f = blocks[female];
    Block& m = blocks[female + 1];
    double lo = -3.0, hi = 3.0;
    for (int32_t j = 0; j < 100; ++j) {
        const double mid = 0.5 * (lo + hi);
        applyModel(f, f.geometricMean * expD(mid), pooledExponent, kappa * equationsCv(female));
        applyModel(m, m.geometricMean * expD(mid), pooledExponent, kappa * equationsCv(female + 1));
        if (0.5 * (blockMeanShare(f) + blockMeanShare(m)) < target)
            lo = mid;
        else
            hi = mid;
    }
    const double ratio = expD(0.5 * (lo + hi));
    applyModel(f, f.geometricMean * ratio, pooledExponent, kappa * equationsCv(female));
    applyModel(m, m.geometricMean * ratio, pooledExponent, kappa * equationsCv(female + 1));
}

constexpr int32_t CalibratedBlocks[5] = {0, 4, 5, 8, 10};

void calibrate() {
    calibrateFromRows();
    for (const PinnedResult& r : PinnedResults) {
        const int32_t o = acceptanceSelector(r.task, r.male != 0, r.origin, r.destination);
        if (o == 4) continue;  // its rows are pinned
        solveLevel(o, double(r.share), [&] { return modelResult(r); });
    }
    double logRatio = 0.0, meanShare = 0.0;
    for (int32_t o : CalibratedBlocks) {
        logRatio += logD(blocks[o].level / blocks[o].geometricMean) / 5.0;
        meanShare += blockMeanShare(blocks[o]) / 5.0;
    }
    for (int32_t o = 0; o < SelectorCount; ++o) {
        bool done = false;
        for (int32_t c : CalibratedBlocks) done = done || c == o;
        if (done) continue;
        if (o < 12)
            applyModel(blocks[o], blocks[o].geometricMean * expD(logRatio), pooledExponent,
                       kappa * equationsCv(o));
    }
    for (int32_t female = 12; female < SelectorCount; female += 2) solvePairRatio(female, meanShare);
}

// ---- Pinning the entries ---------------------------------------------------------------------

constexpr double Spare = 0.1;  // percent kept from a rounding boundary

struct ProbitRange {
    double lo, hi;
};

// The probits at which the stored share is `share` with room to spare.
ProbitRange rangeFor(int32_t share) {
    const double lo = share >= 95 ? -1e9 : probit(share + 0.5 - Spare);
    const double hi = share <= 5 ? 1e9 : probit(share - 0.5 + Spare);
    return {lo, hi};
}

double clampTo(double v, ProbitRange r) { return v < r.lo ? r.lo : (v > r.hi ? r.hi : v); }

void pinOne(Cell& c, int32_t load, int32_t share) {
    const double z = (load - c.mu) / c.sigma, moved = clampTo(z, rangeFor(share));
    if (moved == z) return;
    const double cv = c.sigma / c.mu;
    c.mu = load / (1.0 + cv * moved);
    c.sigma = cv * c.mu;
}

// Two loads, light first, and their shares.
void pinTwo(Cell& c, int32_t light, int32_t lightShare, int32_t heavy, int32_t heavyShare) {
    if (lightShare <= 5) return pinOne(c, light, lightShare);   // the heavier load follows
    if (heavyShare >= 95) return pinOne(c, heavy, heavyShare);  // the lighter load follows
    const double z1 = (light - c.mu) / c.sigma, z2 = (heavy - c.mu) / c.sigma;
    const double m1 = clampTo(z1, rangeFor(lightShare)), m2 = clampTo(z2, rangeFor(heavyShare));
    if (m1 == z1 && m2 == z2) return;
    if (!(m2 > m1)) fail("a pinned cell would need a share that rises with the load");
    c.sigma = (heavy - light) / (m2 - m1);
    c.mu = light - c.sigma * m1;
}

void pinEntries() {
    Block& b4 = blocks[4];
    for (int32_t h = 0; h < 3; ++h)
        for (int32_t w = 0; w < 3; ++w)
            for (int32_t p = 0; p < 5; ++p)
                pinTwo(cellAt(b4, h, w, p), b4.axes->loads[RatedTaskFirstRow], RatedTaskRows[0][h][w][p],
                       b4.axes->loads[RatedTaskFirstRow + 1], RatedTaskRows[1][h][w][p]);
    Block& b0 = blocks[0];
    for (int32_t w = 0; w < 3; ++w)
        for (int32_t p = 0; p < 5; ++p) {
            pinOne(cellAt(b0, 2, w, p), b0.axes->loads[17], FloorLiftHeaviest[w][p]);
            pinOne(cellAt(b0, 0, w, p), b0.axes->loads[0], FloorLiftLightest[w][p]);
        }
}

// ---- The table ---------------------------------------------------------------------------------

// Pool-adjacent-violators along the period: the least-squares sequence that never falls, which
// leaves an ordered row alone and keeps one row below another if it was so before.
void riseWithPeriod(double (&row)[5]) {
    double value[5], weight[5];
    int32_t length[5], pools = 0;
    for (int32_t p = 0; p < 5; ++p) {
        value[pools] = row[p];
        weight[pools] = 1.0;
        length[pools] = 1;
        ++pools;
        while (pools > 1 && value[pools - 2] > value[pools - 1]) {
            const double w = weight[pools - 2] + weight[pools - 1];
            value[pools - 2] =
                (value[pools - 2] * weight[pools - 2] + value[pools - 1] * weight[pools - 1]) / w;
            weight[pools - 2] = w;
            length[pools - 2] += length[pools - 1];
            --pools;
        }
    }
    int32_t p = 0;
    for (int32_t j = 0; j < pools; ++j)
        for (int32_t n = 0; n < length[j]; ++n) row[p++] = value[j];
}

std::vector<uint8_t> buildTable() {
    std::vector<uint8_t> table(AcceptanceTableSize, 0);
    for (Block& b : blocks) {
        const AcceptanceAxes& a = *b.axes;
        for (int32_t k = 0; k < a.loadCount; ++k)
            for (int32_t h = 0; h < a.verticalCount; ++h)
                for (int32_t w = 0; w < a.horizontalCount; ++w) {
                    double row[5];
                    for (int32_t p = 0; p < 5; ++p)
                        row[p] = clampShare(shareAt(cellAt(b, h, w, p), a.loads[k]));
                    riseWithPeriod(row);
                    for (int32_t p = 0; p < 5; ++p)
                        table[size_t(acceptanceIndex(a, k, h, w, p))] = storedShare(row[p]);
                }
    }
    return table;
}

int32_t lookUp(const std::vector<uint8_t>& table, const PinnedResult& r) {
    return populationAcceptanceIn(table.data(), r.task, r.male, r.load, r.origin, r.destination, r.hand,
                                  r.period, r.travel);
}

// For a pinned result that reads a single cell at two loads, gives that cell the pair of shares nearest
// the model that yields the result.
void pinPinnedResult(const PinnedResult& r) {
    const GridPosition g = gridPosition(r);
    if (g.selector == 4) return;
    if (g.tv != 1.0 || (blocks[g.selector].axes->horizontalCount == 3 && g.tw != 1.0) || g.tp != 0.0)
        fail("a pinned result reads more than one cell of its block");
    Block& b = blocks[g.selector];
    Cell& c = cellAt(b, g.b + 1, b.axes->horizontalCount == 3 ? g.w + 1 : 0, g.i);
    const int32_t light = b.axes->loads[g.k], heavy = b.axes->loads[g.k + 1];
    std::vector<uint8_t> table = buildTable();
    const size_t lightAt = size_t(acceptanceIndex(*b.axes, g.k, c.h, c.w, c.p));
    const size_t heavyAt = size_t(acceptanceIndex(*b.axes, g.k + 1, c.h, c.w, c.p));
    const double wantLight = clampShare(shareAt(c, light)), wantHeavy = clampShare(shareAt(c, heavy));
    double best = 1e9, second = 1e9;
    int32_t bestLight = -1, bestHeavy = -1;
    for (int32_t s1 = 5; s1 <= 95; ++s1)
        for (int32_t s2 = 5; s2 <= s1; ++s2) {
            table[lightAt] = uint8_t(s1);
            table[heavyAt] = uint8_t(s2);
            if (lookUp(table, r) != r.share) continue;
            const double d = (s1 - wantLight) * (s1 - wantLight) + (s2 - wantHeavy) * (s2 - wantHeavy);
            if (d < best) {
                second = best;
                best = d;
                bestLight = s1;
                bestHeavy = s2;
            } else if (d < second) {
                second = d;
            }
        }
    if (bestLight < 0) fail("no pair of shares gives a pinned result");
    if (second - best < 1e-6) fail("two pairs of shares are equally near the model");
    pinTwo(c, light, bestLight, heavy, bestHeavy);
}

// ---- Checks and output -------------------------------------------------------------------------

void checkTable(const std::vector<uint8_t>& table) {
    for (const PinnedEntry& e : pinnedEntries())
        if (table[size_t(acceptanceIndex(acceptanceAxes(e.selector), e.k, e.h, e.w, e.p))] != e.share)
            fail("a pinned entry is not held");
    for (const PinnedResult& r : PinnedResults)
        if (lookUp(table, r) != r.share) fail("a pinned result is not reproduced");
    for (const Block& b : blocks) {
        const AcceptanceAxes& a = *b.axes;
        for (int32_t k = 0; k < a.loadCount; ++k)
            for (int32_t h = 0; h < a.verticalCount; ++h)
                for (int32_t w = 0; w < a.horizontalCount; ++w)
                    for (int32_t p = 0; p < 5; ++p) {
                        const uint8_t v = table[size_t(acceptanceIndex(a, k, h, w, p))];
                        if (v < 5 || v > 95) fail("a share outside 5..95");
                        if (p > 0 && v < table[size_t(acceptanceIndex(a, k, h, w, p - 1))])
                            fail("a share falls with the period");
                        if (k > 0 && v > table[size_t(acceptanceIndex(a, k - 1, h, w, p))])
                            fail("a share rises with the load");
                    }
    }
}

bool writeSource(const std::string& path, const std::vector<uint8_t>& table) {
    std::string out;
    out += "// The acceptance table: the percentage of the population (5..95) that accepts a load, one\n";
    out +=
        "// block per task type, gender and zone, rows from the heaviest load and the highest vertical "
        "class.\n";
    out +=
        "// Generated by tools/make_acceptance_table.cpp (make_acceptance_table OUT.cpp) from the model "
        "and\n";
    out +=
        "// the calibration described there. Do not edit by hand: change the generator and run it again.\n";
    out += "#include \"ergonomics/psychophysical.h\"\n\n";
    out += "// clang-format off\n";
    out += "const uint8_t AcceptanceTable[AcceptanceTableSize] = {\n";
    char line[256];
    for (int32_t o = 0; o < SelectorCount; ++o) {
        const AcceptanceAxes& a = *blocks[o].axes;
        std::snprintf(line, sizeof line, "    // selector %d: %s\n", o, blockName(o));
        out += line;
        for (int32_t k = a.loadCount - 1; k >= 0; --k)
            for (int32_t h = a.verticalCount - 1; h >= 0; --h) {
                out += "   ";
                for (int32_t w = 0; w < a.horizontalCount; ++w)
                    for (int32_t p = 0; p < 5; ++p) {
                        std::snprintf(line, sizeof line, " %2d,",
                                      table[size_t(acceptanceIndex(a, k, h, w, p))]);
                        out += line;
                    }
                std::snprintf(line, sizeof line, "  // %d N, %d mm\n", a.loads[k], a.vertical[h]);
                out += line;
            }
    }
    out += "};\n";
    out += "// clang-format on\n";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    return std::fclose(f) == 0 && ok;
}

void report() {
    std::printf("kappa %.4f (spread over the equations' CV), pooled exponent %.4f\n", kappa, pooledExponent);
    for (int32_t o = 0; o < SelectorCount; ++o) {
        const Block& b = blocks[o];
        std::printf("%2d  R %6.1f N  G %6.1f N  R/G %.3f  E %.3f  CV %.3f  mean share %4.1f  %s\n", o,
                    b.level, b.geometricMean, b.level / b.geometricMean, b.exponent, b.cv, blockMeanShare(b),
                    blockName(o));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const bool wantReport = argc == 3 && std::strcmp(argv[2], "--report") == 0;
    if (argc != (wantReport ? 3 : 2)) {
        std::fprintf(stderr, "usage: make_acceptance_table OUT.cpp [--report]\n");
        return 2;
    }
    setupBlocks();
    calibrate();
    if (wantReport) report();
    pinEntries();
    for (const PinnedResult& r : PinnedResults) pinPinnedResult(r);
    closestToBoundary = 1.0;
    const std::vector<uint8_t> table = buildTable();
    checkTable(table);
    if (wantReport) std::printf("closest share to a rounding boundary: %.2g %%\n", closestToBoundary);
    if (!writeSource(argv[1], table)) {
        std::fprintf(stderr, "make_acceptance_table: could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}

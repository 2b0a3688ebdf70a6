// The sine and arc-cosine tables, built by the compiler from their defining rules.
#include "fixmath/trig.h"

namespace {

constexpr double Pi = 3.14159265358979323846264338327950288;

// sin(2 pi j / 1024) for the first quarter turn, j = 0..256.
struct QuarterSine {
    double value[257] = {};
};

// Taylor series on [0, pi/2]: after 15 terms the remainder is below 1e-30 and the rounding error
// stays within a few units of 1e-16, far inside the margins checked below.
consteval QuarterSine makeQuarterSine() {
    QuarterSine q;
    for (int j = 0; j <= 256; ++j) {
        const double x = Pi * j / 512.0;
        double term = x, sum = x;
        for (int n = 1; n <= 15; ++n) {
            term *= -x * x / double((2 * n) * (2 * n + 1));
            sum += term;
        }
        q.value[j] = sum;
    }
    return q;
}

constexpr QuarterSine Quarter = makeQuarterSine();

constexpr double distance(double x, double y) { return x > y ? x - y : y - x; }

// The series must honour sin(pi/2) = 1, sin^2 + cos^2 = 1 and sin 2x = 2 sin x cos x to 1e-14; a
// shortened series or a wrong pi breaks these long before it could move a floor.
consteval bool seriesIsAccurate() {
    if (distance(Quarter.value[256], 1.0) > 1e-14) return false;
    for (int j = 0; j <= 256; ++j) {
        const double s = Quarter.value[j], c = Quarter.value[256 - j];
        if (distance(s * s + c * c, 1.0) > 1e-14) return false;
        if (j <= 128 && distance(Quarter.value[2 * j], 2.0 * s * c) > 1e-14) return false;
    }
    return true;
}

// A scaled value must lie this far from any integer for its floor to be trusted; the computed
// values are good to about 1e-11, and the nearest true value to an integer is 1.6e-3 away.
constexpr double FloorMargin = 1e-6;
// Same for a sine compared with a table cosine i / 256; the closest pair is 2.4e-5 apart.
constexpr double CompareMargin = 1e-9;

consteval std::array<uint16_t, 256> makeSineTable() {
    std::array<uint16_t, 256> table = {};
    for (int i = 0; i < 256; ++i) table[i] = uint16_t(65536.0 * Quarter.value[i]);  // >= 0: cast is floor
    return table;
}

// Every entry but 0 (sin 0 is exact) must sit clear of an integer before the cast floors it.
consteval bool sineFloorsAreExact() {
    if (Quarter.value[0] != 0.0) return false;
    for (int i = 1; i < 256; ++i) {
        const double scaled = 65536.0 * Quarter.value[i];
        const double fraction = scaled - double(int64_t(scaled));
        if (fraction < FloorMargin || fraction > 1.0 - FloorMargin) return false;
    }
    return true;
}

// floor(acos(i/256) * 512/pi) is the largest k with cos(k pi/512) >= i/256. With cos(k pi/512) =
// sin(2 pi (256 - k) / 1024) that is 256 - j for the smallest j whose quarter sine reaches i/256,
// so the table needs only the sine series. The threshold rises with i, so j only moves forward.
struct AcosSteps {
    int firstReaching[256] = {};
};

consteval AcosSteps makeAcosSteps() {
    AcosSteps steps;
    int j = 0;
    for (int i = 0; i < 256; ++i) {
        while (Quarter.value[j] < i / 256.0) ++j;
        steps.firstReaching[i] = j;
    }
    return steps;
}

constexpr AcosSteps Steps = makeAcosSteps();

consteval std::array<uint8_t, 256> makeAcosTable() {
    std::array<uint8_t, 256> table = {};
    for (int i = 0; i < 256; ++i) table[i] = uint8_t(255 - Steps.firstReaching[i]);
    return table;
}

// Each comparison that decided an entry must have been clear, except sin 0 = 0 for i = 0 (exact).
consteval bool acosComparisonsAreExact() {
    for (int i = 0; i < 256; ++i) {
        const int j = Steps.firstReaching[i];
        const double threshold = i / 256.0;
        if (!(i == 0 && j == 0) && Quarter.value[j] - threshold < CompareMargin) return false;
        if (j > 0 && threshold - Quarter.value[j - 1] < CompareMargin) return false;
    }
    return true;
}

static_assert(seriesIsAccurate());
static_assert(sineFloorsAreExact());
static_assert(acosComparisonsAreExact());

}  // namespace

constexpr std::array<uint16_t, 256> SineTable = makeSineTable();
constexpr std::array<uint8_t, 256> AcosTable = makeAcosTable();

static_assert(SineTable.size() == 256 && AcosTable.size() == 256);
static_assert(SineTable[0] == 0 && SineTable[1] == 402 && SineTable[128] == 46340 && SineTable[255] == 65534);
static_assert(AcosTable[0] == 255 && AcosTable[1] == 254 && AcosTable[128] == 169 && AcosTable[254] == 19 &&
              AcosTable[255] == 13);

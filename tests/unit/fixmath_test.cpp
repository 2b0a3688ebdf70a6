// Tests of the fixed-point primitives: absolute value, interpolation, table sine and arc-cosine,
// integer square root and the 3 x 4 matrices.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>

#include "fixmath/fixed_point.h"
#include "fixmath/matrix.h"
#include "fixmath/trig.h"
#include "tests/support/test_support.h"

namespace {

constexpr int32_t Min32 = INT32_MIN, Max32 = INT32_MAX;
// The long double value serves the rules that get floored or truncated, where a tiny error near an
// integer would change the result. The double one serves exactRotation, whose results are compared
// within a tolerance.
constexpr long double PiL = std::numbers::pi_v<long double>;
constexpr double Pi = std::numbers::pi;

// floor of a rule value; values that are integers in exact arithmetic (sin 0, acos 0) come out of
// the long double functions a hair off, so they are snapped first. No other rule value lies
// within 1e-3 of an integer.
long double ruleFloor(long double v) {
    // Without the snap, acos 0 could come out just under 256 and floor to 255, one whole unit off.
    const long double nearest = std::round(v);
    return std::fabs(v - nearest) < 1e-9L ? nearest : std::floor(v);
}

// An angle has 1024 units to the turn. Index 128 is an eighth of a turn: 65536 * sin(45 degrees)
// is about 46340.95, which floors to 46340.
long double sineRule(int32_t i) { return ruleFloor(65536.0L * std::sin(2.0L * PiL * i / 1024.0L)); }
// The index is a cosine scaled by 256 and the result counts 512 units to the half turn. Index 128
// is cosine 0.5, a third of a half turn: 170.67 floors to 170. Indexes beyond 256 in size lie
// outside the domain of acos.
long double acosRule(int32_t i) { return ruleFloor(std::acos(i / 256.0L) * 512.0L / PiL); }

// The sine of an angle, scaled by 65536 and truncated toward zero, from its low 10 bits.
int32_t sineReference(int32_t x) {
    // Masking as unsigned folds negative angles into 0..1023, so -1 becomes 1023.
    const int32_t unit = int32_t(uint32_t(x) & 1023u);
    const long double scaled = 65536.0L * std::sin(2.0L * PiL * unit / 1024.0L);
    const long double nearest = std::round(scaled);
    // Truncation differs from sineRule's floor only for negative sines: unit 513 gives about
    // -402.1, which becomes -402 here, while a floor would give -403.
    return int32_t(std::fabs(scaled - nearest) < 1e-9L ? nearest : std::trunc(scaled));
}

TEST(FixmathScalar, AbsInt) {
    const struct {
        int32_t a, expected;
    } cases[] = {{0, 0}, {5, 5}, {-5, 5}, {Max32, Max32}, {Min32 + 1, Max32}, {Min32, Min32}};
    // The negation of Min32, 2^31, has no int32_t value, so absInt is expected to hand Min32 back
    // unchanged.
    for (const auto& c : cases) EXPECT_EQ(absInt(c.a), c.expected) << c.a;
}

TEST(FixmathScalar, Lerp256) {
    const struct {
        int32_t a, b, t, expected;
    } cases[] = {
        {10, 20, 0, 10},
        {10, 20, 256, 20},
        {10, 20, 128, 15},
        {0, -1, 128, -1},  // the step rounds toward minus infinity
        {0, 1, 128, 0},
        {-100, 100, 64, -50},
        {10, 20, -256, 0},  // weights outside 0..256 extrapolate
        {10, 20, 512, 30},
        {0, 1 << 24, 256, 0},        // the product wraps at 32 bits: 2^32 is 0
        {Min32, Max32, 256, Max32},  // b - a wraps to -1
        {Max32, Min32, 1, Max32},    // b - a wraps to 1, the step is 0
    };
    // The expected values follow a + ((b - a) * t >> 8) with every step wrapping at 32 bits. For
    // -100, 100, 64 the product is 12800, the step 50 and the result -50. For Min32, Max32, 256
    // the step is -1, and adding it to Min32 wraps round to Max32.
    for (const auto& c : cases)
        EXPECT_EQ(lerp256(c.a, c.b, c.t), c.expected) << c.a << " " << c.b << " " << c.t;
}

TEST(FixmathTrig, SineTableEqualsItsRule) {
    // The entries cover the first quarter turn without its end: the sine at 256 is 65536, one more
    // than 16 bits can hold, and SineAndCosineCases checks that angle through sin1024.
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(SineTable[i], sineRule(i)) << "entry " << i;
    const struct {
        int32_t index;
        uint16_t expected;
    } known[] = {{0, 0}, {1, 402}, {128, 46340}, {255, 65534}};
    for (const auto& c : known) EXPECT_EQ(SineTable[c.index], c.expected) << c.index;
}

TEST(FixmathTrig, AcosTableEqualsItsRule) {
    // An entry holds one less than the rule. That lets entry 0, whose angle is 256, fit in 8 bits
    // as 255, while acos1024(0) must still return 256. Entry 255 holds 13 for the angle 14.
    for (int32_t i = 0; i < 256; ++i) EXPECT_EQ(AcosTable[i], acosRule(i) - 1) << "entry " << i;
    const struct {
        int32_t index;
        uint8_t expected;
    } known[] = {{0, 255}, {1, 254}, {128, 169}, {254, 19}, {255, 13}};
    for (const auto& c : known) EXPECT_EQ(AcosTable[c.index], c.expected) << c.index;
}

TEST(FixmathTrig, SineAndCosineCases) {
    const struct {
        int32_t x, sine, cosine;
    } cases[] = {
        {0, 0, 65536},
        {1, 402, 65534},
        {-1, -402, 65534},
        {5, 2010, 65505},
        {1024 + 5, 2010, 65505},
        {-1024 + 5, 2010, 65505},
        {128, 46340, 46340},
        {255, 65534, 402},
        {256, 65536, 0},
        {257, 65534, -402},
        {511, 402, -65534},
        {512, 0, -65536},
        {513, -402, -65534},
        {768, -65536, 0},
        {1023, -402, 65534},
        {-256, -65536, 0},
        {-512, 0, -65536},
        {Min32, 0, 65536},         // low 10 bits 0
        {Max32, -402, 65534},      // low 10 bits 1023; x + 256 wraps
        {Max32 - 255, -65536, 0},  // x + 256 passes 2^31
        {Min32 + 256, 65536, 0},
    };
    // The cosine is the sine a quarter turn, or 256 units, further on. For Max32 the low 10 bits
    // are 1023, and adding 256 leaves 255 after the wrap, hence 65534.
    for (const auto& c : cases) {
        EXPECT_EQ(sin1024(c.x), c.sine) << "sin " << c.x;
        EXPECT_EQ(cos1024(c.x), c.cosine) << "cos " << c.x;
    }
}

// Every angle, in several turns either side of 0 and around the ends of the 32-bit range.
TEST(FixmathTrig, SineAndCosineMatchTheTruncatedSine) {
    // The first range is eight whole turns, -4096 to 4095. The last one starts 2047 below Max32,
    // so the second loop condition cuts it to 2048 angles.
    const int64_t starts[] = {-4096, Min32, int64_t(Max32) - 2047};
    for (const int64_t start : starts) {
        // The counter is 64 bits wide so that it can step past Max32 and end the loop; an int32_t
        // counter would overflow there.
        for (int64_t n = start; n < start + 8192 && n <= Max32; ++n) {
            const int32_t x = int32_t(n);
            ASSERT_EQ(sin1024(x), sineReference(x)) << "sin " << x;
            // The quarter turn is added as unsigned because x + 256 would overflow a signed int
            // near Max32.
            ASSERT_EQ(cos1024(x), sineReference(int32_t(uint32_t(x) + 256u))) << "cos " << x;
        }
    }
}

TEST(FixmathTrig, AcosCases) {
    const struct {
        int32_t c, expected;
    } cases[] = {
        {256, 0},  {1000, 0},   {Max32, 0},  {255, 14},   {128, 170},   {1, 255},     {0, 256},
        {-1, 257}, {-128, 342}, {-255, 498}, {-256, 512}, {-1000, 512}, {Min32, 512},
    };
    for (const auto& c : cases) EXPECT_EQ(acos1024(c.c), c.expected) << c.c;
}

// Non-negative cosines round the angle down; negative ones mirror that about the quarter turn.
TEST(FixmathTrig, AcosMatchesTheRuleOverTheWholeDomain) {
    for (int32_t c = -300; c <= 300; ++c) {
        int32_t expected;
        // The two outer branches set the clamped results and also keep arguments beyond 256 away
        // from acosRule, where acos would give NaN.
        if (c > 255) {
            expected = 0;
        } else if (c < -255) {
            expected = 512;
        } else if (c >= 0) {
            expected = int32_t(acosRule(c));
        } else {
            // Mirroring makes negative cosines round up: for -128 the exact angle is 341.33, and
            // 512 - 170 gives 342 where flooring it directly would give 341.
            expected = 512 - int32_t(acosRule(-c));
        }
        EXPECT_EQ(acos1024(c), expected) << c;
    }
}

TEST(FixmathScalar, IsqrtCases) {
    // The large inputs sit at the edges of the range: 0xFFFE0001 is 65535 squared, the largest
    // perfect square in 32 bits, so one less must drop to 65534 and everything above it stays at
    // 65535.
    const struct {
        uint32_t n;
        int32_t expected;
    } cases[] = {
        {0, 0},
        {1, 1},
        {2, 1},
        {3, 1},
        {4, 2},
        {8, 2},
        {9, 3},
        {1u << 30, 32768},
        {0x80000000u, 46340},
        {0xFFFE0001u, 65535},
        {0xFFFE0000u, 65534},
        {0xFFFFFFFFu, 65535},
    };
    for (const auto& c : cases) EXPECT_EQ(isqrt(c.n), c.expected) << c.n;
}

bool isFloorRoot(uint32_t n, int32_t r) {
    // The squares need 64 bits: for root 65535 the upper bound is 65536 squared, or 2^32, which
    // would wrap to 0 in 32 bits and fail a correct root.
    const uint64_t root = uint64_t(r);
    return r >= 0 && root * root <= n && (root + 1) * (root + 1) > n;
}

TEST(FixmathScalar, IsqrtIsTheFloorRoot) {
    for (uint64_t k = 0; k <= 65535; ++k) {
        // The floor root changes only at perfect squares, so the neighbours of each square catch
        // an error of one either way: 8 must give 2, while 9 and 10 give 3.
        for (const uint64_t n : {k * k - 1, k * k, k * k + 1}) {
            if (n > 0xFFFFFFFFu) continue;  // k = 0: k^2 - 1
            ASSERT_TRUE(isFloorRoot(uint32_t(n), isqrt(uint32_t(n)))) << n << " -> " << isqrt(uint32_t(n));
        }
    }
    for (uint32_t n = 0; n < (1u << 20); ++n) ASSERT_TRUE(isFloorRoot(n, isqrt(n))) << n;
    // The loop ends when n wraps from 0xFFFFFFFF to 0, so the largest input is included.
    for (uint32_t n = 0xFFFFFFFFu - (1u << 20); n != 0; ++n) ASSERT_TRUE(isFloorRoot(n, isqrt(n))) << n;
    SplitMix random{1};
    for (int i = 0; i < 4000000; ++i) {
        const uint32_t n = uint32_t(random.next());
        ASSERT_TRUE(isFloorRoot(n, isqrt(n))) << n;
    }
}

// All twelve elements differ, so a value left stale or written to the wrong place shows up in a
// comparison.
Matrix3x4 filled(int32_t base) {
    Matrix3x4 m;
    for (int i = 0; i < 12; ++i) m.m[i] = base + 1000 * i;
    return m;
}

TEST(FixmathMatrix, ZeroAndIdentity) {
    Matrix3x4 m = filled(-7);
    matrixZero(m);
    for (const int32_t e : m.m) EXPECT_EQ(e, 0);
    // Refilling makes matrixIdentity write its own zeros; otherwise those left by matrixZero would
    // hide an element it skips.
    m = filled(-7);
    matrixIdentity(m);
    // Rows of four: three rotation elements, where 65536 stands for 1, then the translation at
    // indexes 3, 7 and 11.
    const int32_t identity[12] = {65536, 0, 0, 0, 0, 65536, 0, 0, 0, 0, 65536, 0};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(m.m[i], identity[i]) << i;
}

// The last two triples were worked through the fixed-point steps independently; they exercise
// negative products rounding toward minus infinity.
TEST(FixmathMatrix, FromAnglesCases) {
    // Angles repeat every 1024 units, so 1024, -768, 2048 must give the same rotation as 0, 256,
    // 0.
    const struct {
        int32_t a, b, c;
        int32_t rotation[9];
    } cases[] = {
        {0, 0, 0, {65536, 0, 0, 0, 65536, 0, 0, 0, 65536}},
        {0, 256, 0, {0, 0, -65536, 0, 65536, 0, 65536, 0, 0}},
        {1024, -768, 2048, {0, 0, -65536, 0, 65536, 0, 65536, 0, 0}},
        {256, 0, 0, {65536, 0, 0, 0, 0, -65536, 0, 65536, 0}},
        {0, 0, 256, {0, -65536, 0, 65536, 0, 0, 0, 0, 65536}},
        {100, -37, 650, {-42297, 34516, -36255, -47835, -41854, 15965, -14751, 36766, 52203}},
        {-1, -1, -1, {65528, 402, 406, -404, 65528, 404, -402, -404, 65528}},
    };
    for (const auto& c : cases) {
        Matrix3x4 m = filled(123);
        matrixFromAngles(m, c.a, c.b, c.c);
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                EXPECT_EQ(m.m[4 * r + col], c.rotation[3 * r + col])
                    << "angles " << c.a << " " << c.b << " " << c.c << " element " << r << "," << col;
            }
            // matrixFromAngles must leave the translation alone, so the fill values 3123, 7123 and
            // 11123 have to survive. sampleMatrix and MultiplyCase rely on this when they set the
            // translation first.
            EXPECT_EQ(m.m[4 * r + 3], 123 + 1000 * (4 * r + 3)) << "translation row " << r;
        }
    }
}

// Rz(c) * Ry(-b) * Rx(a) in double, scaled by 65536.
void exactRotation(int32_t a, int32_t b, int32_t c, double out[9]) {
    const auto radians = [](int32_t angle) { return 2.0 * Pi * double(uint32_t(angle) & 1023u) / 1024.0; };
    const double sa = std::sin(radians(a)), ca = std::cos(radians(a));
    // The y rotation uses the negated angle. With b = 256 the sine is -1, which puts -65536 in the
    // top right element, as in the second case of FromAnglesCases.
    const double sb = std::sin(-radians(b)), cb = std::cos(-radians(b));
    const double sc = std::sin(radians(c)), cc = std::cos(radians(c));
    const double rx[9] = {1, 0, 0, 0, ca, -sa, 0, sa, ca};
    const double ry[9] = {cb, 0, sb, 0, 1, 0, -sb, 0, cb};
    const double rz[9] = {cc, -sc, 0, sc, cc, 0, 0, 0, 1};
    double zy[9];
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            zy[3 * r + k] = rz[3 * r] * ry[k] + rz[3 * r + 1] * ry[3 + k] + rz[3 * r + 2] * ry[6 + k];
    // Multiplying by rx on the right means a point turns about x first, then y, then z. Swapping
    // the factors would describe another rotation.
    for (int r = 0; r < 3; ++r)
        for (int k = 0; k < 3; ++k)
            out[3 * r + k] =
                65536.0 * (zy[3 * r] * rx[k] + zy[3 * r + 1] * rx[3 + k] + zy[3 * r + 2] * rx[6 + k]);
}

TEST(FixmathMatrix, FromAnglesIsCloseToTheExactRotation) {
    // The tolerance is about 19.7 units of 1/65536 for each element, leaving room for the
    // truncated sines and the rounded products.
    const double tolerance = 0.0003 * 65536.0;
    // The lambda returns bool because the fatal ASSERT macros need a function returning void. It
    // records the details with ADD_FAILURE, and the caller's ASSERT_TRUE then stops the sweep at
    // the first bad triple.
    const auto check = [&](int32_t a, int32_t b, int32_t c) {
        Matrix3x4 m = filled(0);
        matrixFromAngles(m, a, b, c);
        double exact[9];
        exactRotation(a, b, c, exact);
        for (int r = 0; r < 3; ++r) {
            for (int col = 0; col < 3; ++col) {
                const double error = std::fabs(m.m[4 * r + col] - exact[3 * r + col]);
                if (error > tolerance) {
                    ADD_FAILURE() << "angles " << a << " " << b << " " << c << " element " << r << "," << col
                                  << ": " << m.m[4 * r + col] << " vs " << exact[3 * r + col];
                    return false;
                }
            }
        }
        return true;
    };
    // The strides are odd and so share no factor with 1024, which keeps the sweep from visiting
    // only round angles. It covers 94 * 79 * 147 triples, about 1.09 million.
    for (int32_t a = 0; a < 1024; a += 11)
        for (int32_t b = 0; b < 1024; b += 13)
            for (int32_t c = 0; c < 1024; c += 7) ASSERT_TRUE(check(a, b, c));
    SplitMix random{2};
    for (int i = 0; i < 200000; ++i) ASSERT_TRUE(check(random.any32(), random.any32(), random.any32()));
}

Matrix3x4 sampleMatrix(SplitMix& random, int32_t translationLimit) {
    Matrix3x4 m;
    // Setting only the translation here is enough, since matrixFromAngles fills in the nine
    // rotation elements.
    for (int r = 0; r < 3; ++r) m.m[4 * r + 3] = random.range(-translationLimit, translationLimit - 1);
    matrixFromAngles(m, random.any32(), random.any32(), random.any32());
    return m;
}

TEST(FixmathMatrix, MultiplyByIdentity) {
    Matrix3x4 identity;
    matrixIdentity(identity);
    SplitMix random{3};
    Matrix3x4 samples[6] = {filled(-5999), filled(3)};
    // A product drops two low bits from each factor before multiplying. -524288 becomes -2^17, and
    // times 16384 for a factor of 1 that is -2^31, which just fits in 32 bits; 524287 gives 2^31 -
    // 16384.
    samples[0].m[3] = -524288;  // the ends of the exact translation range
    samples[1].m[7] = 524287;
    for (int i = 2; i < 6; ++i) samples[i] = sampleMatrix(random, 524288);
    for (const Matrix3x4& m : samples) {
        Matrix3x4 out;
        matrixMultiply(out, identity, m);
        // Every element of M is a factor here, so each loses its low two bits toward minus
        // infinity: -5999 becomes -6000, and the translation 524287 becomes 524284.
        for (int i = 0; i < 12; ++i) EXPECT_EQ(out.m[i], m.m[i] & ~3) << "identity * M, element " << i;
        matrixMultiply(out, m, identity);
        for (int i = 0; i < 12; ++i) {
            // As the left operand, M has its translation added rather than multiplied, so 524287
            // comes through whole while the rotation elements still lose two bits.
            EXPECT_EQ(out.m[i], i % 4 == 3 ? m.m[i] : (m.m[i] & ~3)) << "M * identity, element " << i;
        }
    }
}

TEST(FixmathMatrix, MultiplyCase) {
    Matrix3x4 a, b, out;
    const int32_t translationA[3] = {1234, -5678, 99}, translationB[3] = {-300001, 7, 524287};
    for (int r = 0; r < 3; ++r) a.m[4 * r + 3] = translationA[r], b.m[4 * r + 3] = translationB[r];
    matrixFromAngles(a, 100, -37, 650);
    matrixFromAngles(b, -900, 333, 71);
    matrixMultiply(out, a, b);
    // The literals pin the exact rounding as well as the operand order. Element 3 would be about
    // -95180.8 in exact arithmetic; dropping low bits from the factors moves it to -95174.
    const int32_t expected[12] = {-21462, 61566,  -6600, -95174, 41991,  19595,
                                  46337,  341008, 45505, 10947,  -45860, 485227};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(out.m[i], expected[i]) << i;
}

// A translation far outside the exact range wraps like 32-bit arithmetic: 2^30 >> 2 times 16384 is
// 2^42, which is 0 in 32 bits.
TEST(FixmathMatrix, MultiplyWrapsLargeTranslations) {
    Matrix3x4 identity, b, out;
    matrixIdentity(identity);
    matrixIdentity(b);
    b.m[3] = 1 << 30;
    // Min32 >> 2 is -2^29, and times 2^14 that is -2^43, which is also 0 in 32 bits.
    b.m[7] = Min32;
    b.m[11] = (1 << 17) + 5;  // (2^15 + 1) * 2^14 = 2^29 + 2^14, still exact
    matrixMultiply(out, identity, b);
    EXPECT_EQ(out.m[3], 0);
    EXPECT_EQ(out.m[7], 0);
    EXPECT_EQ(out.m[11], (1 << 17) + 4);
}

// Applies M to a point in double: rotation / 65536, then translation.
void apply(const Matrix3x4& m, const double v[3], double out[3]) {
    // The double coordinates turn each product into floating point, so nothing here wraps or loses
    // low bits as matrixMultiply does.
    for (int r = 0; r < 3; ++r)
        out[r] =
            (m.m[4 * r] * v[0] + m.m[4 * r + 1] * v[1] + m.m[4 * r + 2] * v[2]) / 65536.0 + m.m[4 * r + 3];
}

TEST(FixmathMatrix, ProductAppliesBThenA) {
    // Per element of the product, each of the three terms loses at most 3/65536 from each dropped
    // pair of bits and 1/65536 from the shift (rotation: 7/65536), and in the translation column at
    // most 3 * 524288/65536 + 3 + 1 = 28 length units.
    constexpr double vectorLimit = 65536;
    // Three rotation terms of 21/65536 at a coordinate of 65536 give 63, the translation column
    // adds 84, and one unit is spare: 148 length units. Raising vectorLimit means widening the
    // point ranges below to match.
    const double tolerance = 3 * 21 * vectorLimit / 65536.0 + 3 * 28 + 1;
    SplitMix random{4};
    for (int i = 0; i < 20000; ++i) {
        const Matrix3x4 a = sampleMatrix(random, 524288), b = sampleMatrix(random, 524288);
        Matrix3x4 out;
        matrixMultiply(out, a, b);
        for (int k = 0; k < 4; ++k) {
            const double v[3] = {double(random.range(-65536, 65536)), double(random.range(-65536, 65536)),
                                 double(random.range(-65536, 65536))};
            // The reference path applies b and then a in double, so the difference from viaOut
            // comes from the rounding inside matrixMultiply. A product taken in the other order
            // would not match it.
            double viaB[3], viaBThenA[3], viaOut[3];
            apply(b, v, viaB);
            apply(a, viaB, viaBThenA);
            apply(out, v, viaOut);
            for (int r = 0; r < 3; ++r) {
                ASSERT_NEAR(viaOut[r], viaBThenA[r], tolerance) << "sample " << i << " row " << r;
            }
        }
    }
}

}  // namespace

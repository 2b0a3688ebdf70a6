// The sphere ray tracer: screen box, the per-row candidate span, per-pixel ray, hit, light and grey
// shade, and the landscape's noise texture.
#include "landscape/sphere.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "fixmath/fixed_point.h"
#include "fixmath/noise.h"
#include "fixmath/permutation.h"

// Ranges for the landscape's ball (|cx| <= 262144, -329728 <= cy <= 262144, cz = 2^20, r = 106496,
// light (8o, 1572864, 8t) with |o|, |t| <= 65536, box inside columns 191..449 and rows 88..369, so
// |x| <= 129 and -152 <= y <= 129):
// - box numerators |c +- e +- r| * 320 <= 449536 * 320 < 2^28 (done in 64 bits for any input);
// - ray argument (x^2 + y^2 + 102400) * 16384 <= 142145 * 16384 < 2^32: above 2^31, hence unsigned;
// - l >= 40960, so inv <= 52428 and |ux|, |uy|, |uz| <= 52428 * 320 < 2^24;
// - |c| <= 1099197, so |c >> 5| <= 34351 and, as u >> 9 is at most 32771 long, every partial sum of
//   b's products is at most 34351 * 32771 < 1.13e9;
// - b <= 34351: b^2 and each square subtracted from it stay below 1.19e9, as do the partial sums;
// - 0 <= d <= b / 4 <= 8588 and |u >> 14| <= 1024: |h| < 8.8e6; |8 c| <= 2^23: |n| < 1.8e7;
//   |8 light| <= 12582912: |v| < 2.2e7;
// - q's squares are below 5400^2 each; D's products below 21000 * 17000 each, their sum below 1.1e9;
// - the light lies 1.2e6 units above the ball, so |v| > 9.6e6 against |n| ~ 8r, and D <= 1024 |n| / |v|
//   < 100: D^4 < 1e8 and T * (D + 128) < 5280 * 228.
// Nothing overflows there. For other inputs the products and sums are taken modulo 2^32 in uint32_t,
// which is what the 32-bit arithmetic of the drawing computes, and then read back as signed; the box
// is clipped to the window, which keeps l >= 2048, and the diffuse divisor is at least 1.

namespace {

constexpr uint32_t square(int32_t a) { return uint32_t(a) * uint32_t(a); }

// floor(sqrt(n)) from a guess that is usually within one of it, as a neighbour pixel's root is;
// isqrt when it is further off. Exact for every guess. Which way the guess errs is as good as random,
// so the three candidates are told apart by comparisons rather than branches.
inline uint32_t sqrtNear(uint32_t n, uint32_t guess) {
    const int64_t g = guess > 65535u ? 65535 : int64_t(guess);
    const int64_t rest = int64_t(n) - g * g;
    // g - 1 for -(2g - 1) <= rest < 0, g for 0 <= rest <= 2g, g + 1 for 2g < rest < 4g + 4.
    if (rest < 1 - 2 * g || rest > 4 * g + 3) return uint32_t(isqrt(n));
    return uint32_t(g - int64_t(rest < 0) + int64_t(rest > 2 * g));
}

// floor(sqrt(n)) from the double's root, put right by whole steps: whatever the floating point gives,
// the result is exact.
uint64_t sqrt64(uint64_t n) {
    uint64_t root = uint64_t(std::sqrt(double(n)));
    if (root > 0xFFFFFFFFu) root = 0xFFFFFFFFu;
    while (root * root > n) --root;
    while (root < 0xFFFFFFFFu && (root + 1) * (root + 1) <= n) ++root;
    return root;
}

// floor(sqrt(n)) for 32-bit n, with the double's root as the guess.
inline uint32_t root32(uint32_t n) { return sqrtNear(n, uint32_t(std::sqrt(double(n)))); }

// Sets up the span test where its bound provably holds (it does for the landscape); otherwise every
// pixel of the box is tried. With bmin the least value whose square reaches k, a ray misses when
// |b| < bmin (b^2 - k does not wrap then). b's sum is sum C_i U_i with C = centre >> 5, p = (x, y, 320)
// and U_i = (inv p_i) >> 9 = inv p_i / 512 - f_i, f_i in [0, 1); with P = C . p, Csum = sum |C_i| and
// inv <= 2^31 / l that gives |b| <= 128 |P| / l + Csum / 2^15 + 1. So the ray misses when
// 128 P <= w l, w = bmin - 2 - (Csum >> 15), and as l > 128 sqrt(S) - 1 (S = x^2 + y^2 + 102400)
// whenever (P + ceil(w / 128))^2 <= w^2 S. For P >= 0 and |C_x| < w that is a concave quadratic in x,
// whose roots bound the span.
void setSpanTest(SphereBall& ball, int32_t cx, int32_t cy, int32_t cz, int32_t r) {
    ball.narrow = false;
    const int64_t cx5 = cx >> 5, cy5 = cy >> 5, cz5 = cz >> 5;
    // |C| <= 46000 keeps |b's sum| <= 46000 * 32771 < 2^31 and b^2 < 2^31.
    if (cx5 * cx5 + cy5 * cy5 + cz5 * cz5 > int64_t(46000) * 46000) return;
    const int64_t ax = cx / 32, ay = cy / 32, az = cz / 32, ar = r >> 5;
    const int64_t k = ay * ay + ax * ax + az * az - ar * ar;
    if (k < 1 || k > INT32_MAX) return;
    const int64_t bmin = int64_t(sqrt64(uint64_t(k - 1))) + 1;
    const int64_t csum = (cx5 < 0 ? -cx5 : cx5) + (cy5 < 0 ? -cy5 : cy5) + (cz5 < 0 ? -cz5 : cz5);
    const int64_t w = bmin - 2 - (csum >> 15);
    if (w <= 0 || cx5 * cx5 >= w * w) return;
    // The bound needs an unwrapped ray argument (S < 2^18) and P >= 0 over the box; P is linear.
    for (int32_t x : {ball.xmin, ball.xmax}) {
        for (int32_t y : {ball.ymin, ball.ymax}) {
            if (int64_t(x) * x + int64_t(y) * y + 102400 >= 262144) return;
            if (cx5 * x + cy5 * y + cz5 * 320 < 0) return;
        }
    }
    ball.cx5 = cx5, ball.cy5 = cy5, ball.cz5 = cz5;
    ball.w = w, ball.w1 = (w + 127) >> 7, ball.a2 = w * w - cx5 * cx5;
    ball.narrow = true;
}

// Columns of row y that may hit, as [from, to] within the box; from > to when none can.
// g(x) = (P + w1)^2 - w^2 S = -a2 x^2 + 2 cx5 q0 x + q0^2 - w^2 (y^2 + 102400), q0 = cy5 y + 320 cz5 + w1,
// is positive only between (cx5 q0 -+ w sqrt(R)) / a2, R = q0^2 - a2 (y^2 + 102400). Magnitudes: q0 <
// 2^26, so every product stays below 2^53.
void candidateSpan(const SphereBall& ball, int32_t y, int32_t& from, int32_t& to) {
    from = ball.xmin, to = ball.xmax;
    if (!ball.narrow) return;
    const int64_t q0 = ball.cy5 * y + 320 * ball.cz5 + ball.w1;
    const int64_t rr = q0 * q0 - ball.a2 * (int64_t(y) * y + 102400);
    if (rr <= 0) {
        to = from - 1;
        return;
    }
    const int64_t s = int64_t(sqrt64(uint64_t(rr))) + 1;  // > sqrt(R)
    const int64_t lo = (ball.cx5 * q0 - ball.w * s) / ball.a2 - 1;
    const int64_t hi = (ball.cx5 * q0 + ball.w * s) / ball.a2 + 1;
    if (lo > from) from = int32_t(lo);
    if (hi < to) to = int32_t(hi);
}

// Row y of the ball, its offsets left..right from column 320 only.
template <typename Texture>
[[gnu::always_inline]] inline void shadeRow(uint8_t* frameBuffer, const SphereBall& ball,
                                            const Texture& texture, int32_t y, int32_t left, int32_t right,
                                            SphereMemo& memo, uint32_t& rootQ) {
    int32_t from, to;
    candidateSpan(ball, y, from, to);
    if (from < left) from = left;
    if (to > right) to = right;
    if (from > to) return;
    uint8_t* row = frameBuffer + size_t(240 + y) * 1920 + 960;
    // |x| <= 322, |y| <= 240. In the window the argument wraps only at (-320, -240), to 256 * 16384,
    // so l >= 2048 there.
    auto rayArgument = [y](int32_t x) { return (uint32_t(x * x + y * y) + 102400u) * 16384u; };
    // l along the row: the next is within one of 2 l - lastL nearly always.
    uint32_t lastL = root32(rayArgument(from - 2)), l = root32(rayArgument(from - 1));
    int32_t hits = 0, hitX[640];
    uint32_t hitH[640][3];
    for (int32_t x = from; x <= to; ++x) {
        const uint32_t next = sqrtNear(rayArgument(x), 2u * l - lastL);
        lastL = l, l = next;
        // The ray direction, a unit vector times 2^24.
        const uint32_t inv = 0x80000000u / l;
        const int32_t ux = int32_t(inv * uint32_t(x)), uy = int32_t(inv * uint32_t(y));
        const int32_t uz = int32_t(inv * 320u);
        // Distance to the point nearest the centre, and whether the ray comes within r of it.
        const int32_t b = int32_t(ball.ocy * uint32_t(uy >> 9) + ball.ocz * uint32_t(uz >> 9) +
                                  ball.ocx * uint32_t(ux >> 9)) >>
                          15;
        const int32_t disc = int32_t(square(b) - ball.k);
        if (disc < 0) continue;
        // Distance to the near intersection; b is in -65536..65535, so b - isqrt fits.
        int32_t d;
        const uint32_t slot = uint32_t(b) & 255u;
        if (memo.b[slot] == b) {
            d = memo.d[slot];
        } else {
            d = (b - isqrt(uint32_t(disc))) >> 2;
            memo.b[slot] = b, memo.d[slot] = d;
        }
        // The hit point, in eighths of a unit.
        hitX[hits] = x;
        hitH[hits][0] = uint32_t(ux >> 14) * uint32_t(d);
        hitH[hits][1] = uint32_t(uy >> 14) * uint32_t(d);
        hitH[hits][2] = uint32_t(uz >> 14) * uint32_t(d);
        ++hits;
    }
    // The hits are shaded in a second pass: two short loops keep more pixels in flight than one
    // long one.
    for (int32_t i = 0; i < hits; ++i) {
        const uint32_t hx = hitH[i][0], hy = hitH[i][1], hz = hitH[i][2];
        // Normal and light vector.
        const int32_t nx = int32_t(hx - ball.ex), ny = int32_t(hy - ball.ey), nz = int32_t(hz - ball.ez);
        const int32_t vx = int32_t(ball.lx - hx), vy = int32_t(ball.ly - hy), vz = int32_t(ball.lz - hz);
        // Diffuse term. The squares add up as an unsigned sum, like every isqrt argument, so q < 2^26
        // and the divisor is 1..2^26 + 8192: never 0, and the quotient cannot overflow.
        const uint32_t q = (square(vx >> 12) + square(vy >> 12) + square(vz >> 12)) >> 6;
        rootQ = sqrtNear(q, rootQ);
        const int32_t dot =
            int32_t(uint32_t(vz >> 10) * uint32_t(nz >> 10) + uint32_t(vy >> 10) * uint32_t(ny >> 10) +
                    uint32_t(vx >> 10) * uint32_t(nx >> 10));
        int32_t diffuse = dot / int32_t(rootQ + q + 1u);
        if (diffuse < 0) diffuse = 0;
        const int32_t t = texture(int32_t(hx), int32_t(hy), int32_t(hz));
        // Textured surface under ambient plus diffuse light, and the highlight.
        const uint32_t d1 = uint32_t(diffuse), d2 = d1 * d1, d3 = d2 * d1;
        int32_t value =
            int32_t(uint32_t(int32_t(uint32_t(t) * (d1 + 128u)) >> 12) + uint32_t(int32_t(d3 * d1) >> 21) +
                    uint32_t(int32_t(d3) >> 15) + uint32_t(int32_t(d2) >> 9));
        if (value > 255) value = 255;
        uint8_t* pixel = row + 3 * hitX[i];
        pixel[0] = pixel[1] = pixel[2] = uint8_t(value);
    }
}

// The per-pixel ray over the box's part within offsets left..right, top..bottom. The texture is a
// template parameter so that the landscape's own texture is inlined; any other goes through its
// pointer.
template <typename Texture>
void shadePart(uint8_t* frameBuffer, const SphereBall& ball, const Texture& texture, int32_t left,
               int32_t right, int32_t top, int32_t bottom, SphereMemo& memo) {
    // Kept here rather than in the memo, which the pixels' byte stores might overwrite for all the
    // compiler knows: it would read it back after every pixel.
    uint32_t rootQ = memo.rootQ;
    for (int32_t y = top; y <= bottom; ++y) shadeRow(frameBuffer, ball, texture, y, left, right, memo, rootQ);
    memo.rootQ = rootQ;
}

}  // namespace

int32_t sphereTexture(int32_t x, int32_t y, int32_t, const void* data, int32_t user) {
    // The frame count grows without bound: the slide wraps at 32 bits and is shifted unsigned.
    const uint32_t slid = uint32_t(x) + 32768u * uint32_t(user);
    const auto& table = *static_cast<const PermutationTable*>(data);
    return (noise2(table, int32_t(slid >> 11), y >> 11, 255, 255) >> 3) + 4608;
}

void clearSphereMemo(SphereMemo& memo) {
    // d depends on b alone (k is fixed), and b takes few values over a ball: remembered by b's low bits.
    for (int32_t i = 0; i < 256; ++i) memo.b[i] = INT32_MIN;  // b >= -65536: never a real b
    memo.rootQ = 0;  // isqrt(q) of the last hit: q changes slowly, so a guess for the next
}

void drawSphere(uint8_t* frameBuffer, const int32_t centre[3], int32_t radius, const int32_t light[3],
                SphereTextureFunction texture, const void* data, int32_t user) {
    SphereBall ball;
    if (!setUpSphere(ball, centre, radius, light, texture, data, user)) return;
    SphereMemo memo;
    clearSphereMemo(memo);
    drawSpherePart(frameBuffer, ball, 0, 639, 0, 479, memo);
}

bool setUpSphere(SphereBall& ball, const int32_t centre[3], int32_t radius, const int32_t light[3],
                 SphereTextureFunction texture, const void* data, int32_t user) {
    const int32_t cx = centre[0], cy = centre[1], cz = centre[2], r = radius;
    if (cz <= r) return false;
    // The box in 64 bits: the same box wherever the 32-bit one does not wrap, and a true one where it
    // would. A negative radius could make a divisor 0 or negative: such a ball is not drawn.
    const int64_t e = r >> 3;
    const int64_t rx = cx >= 0 ? r : -int64_t(r), ry = cy >= 0 ? r : -int64_t(r);
    const int64_t nearX = cz + rx, farX = cz - rx, nearY = cz + ry, farY = cz - ry;
    if (nearX <= 0 || farX <= 0 || nearY <= 0 || farY <= 0) return false;
    int64_t xmin = ((cx - e - r) * 320) / nearX, xmax = ((cx + e + r) * 320) / farX;
    int64_t ymin = ((cy - e - r) * 320) / nearY, ymax = ((cy + e + r) * 320) / farY;
    // Clipped to the window, which also bounds x and y for the per-pixel arithmetic.
    if (xmin < -320) xmin = -320;
    if (xmax > 319) xmax = 319;
    if (ymin < -240) ymin = -240;
    if (ymax > 239) ymax = 239;
    if (xmin > xmax || ymin > ymax) return false;

    ball.xmin = int32_t(xmin), ball.xmax = int32_t(xmax), ball.ymin = int32_t(ymin),
    ball.ymax = int32_t(ymax);
    ball.ocx = uint32_t(cx >> 5), ball.ocy = uint32_t(cy >> 5), ball.ocz = uint32_t(cz >> 5);
    ball.k = square(cy / 32) + square(cx / 32) + square(cz / 32) - square(r >> 5);
    ball.ex = 8u * uint32_t(cx), ball.ey = 8u * uint32_t(cy), ball.ez = 8u * uint32_t(cz);
    ball.lx = 8u * uint32_t(light[0]), ball.ly = 8u * uint32_t(light[1]), ball.lz = 8u * uint32_t(light[2]);
    setSpanTest(ball, cx, cy, cz, r);
    ball.texture = texture, ball.data = data, ball.user = user;
    return true;
}

void drawSpherePart(uint8_t* frameBuffer, const SphereBall& ball, int32_t left, int32_t right,
                    int32_t firstRow, int32_t lastRow, SphereMemo& memo) {
    // The part as offsets from the picture's middle, within the box.
    const int32_t xl = left - 320 > ball.xmin ? left - 320 : ball.xmin;
    const int32_t xr = right - 320 < ball.xmax ? right - 320 : ball.xmax;
    const int32_t yt = firstRow - 240 > ball.ymin ? firstRow - 240 : ball.ymin;
    const int32_t yb = lastRow - 240 < ball.ymax ? lastRow - 240 : ball.ymax;
    if (xl > xr || yt > yb) return;
    const void* data = ball.data;
    const int32_t user = ball.user;
    if (ball.texture == sphereTexture) {
        shadePart(
            frameBuffer, ball,
            [data, user](int32_t x, int32_t y, int32_t z) { return sphereTexture(x, y, z, data, user); }, xl,
            xr, yt, yb, memo);
    } else {
        const SphereTextureFunction texture = ball.texture;
        shadePart(
            frameBuffer, ball,
            [texture, data, user](int32_t x, int32_t y, int32_t z) { return texture(x, y, z, data, user); },
            xl, xr, yt, yb, memo);
    }
}

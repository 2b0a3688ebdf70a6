// Clipped Bresenham lines and the forward-difference walk of the closed curves.
#include "raster/lines.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "shell/screen.h"

namespace {

// A line in its walking frame: step n = 0 .. du puts a pixel at (u0 + n, v0 + vstep * k(n)), with
// 0 <= dv <= du < 2^32. Across the loop the count of v steps taken before step n is
// k(n) = floor((2 n dv + du) / (2 du)), and the error term the loop carries is n dv - k(n) du.
struct LineWalk {
    int64_t u0, v0, du, dv, vstep;
};

struct WalkState {
    int64_t k;    // v steps taken
    int64_t err;  // n dv - k du, in (-du / 2, du / 2]
};

// The loop's state at step n (0 <= n <= du) without walking there. n dv < 2^64, so it is split as
// q du + r in unsigned 64 bits and the rounding half is decided on the remainder alone.
WalkState stateAt(const LineWalk& w, int64_t n) {
    if (w.du == 0) return {0, 0};
    const uint64_t du = uint64_t(w.du);
    const uint64_t product = uint64_t(n) * uint64_t(w.dv);
    const uint64_t q = product / du, r = product - q * du;
    const bool carry = 2 * r >= du;
    return {int64_t(q) + carry, int64_t(r) - (carry ? w.du : 0)};
}

inline void putPixel(uint8_t* buffer, int64_t x, int64_t y, uint8_t blue, uint8_t green, uint8_t red) {
    uint8_t* p = buffer + (size_t(y) * size_t(PictureWidth) + size_t(x)) * 3;
    p[0] = blue;
    p[1] = green;
    p[2] = red;
}

inline int64_t abs64(int64_t a) { return a < 0 ? -a : a; }

}  // namespace

void drawLine(uint8_t* buffer, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t blue, uint8_t green,
              uint8_t red) {
    // 64 bits: the differences of far-off ends do not fit 32.
    int64_t ax = x0, ay = y0, bx = x1, by = y1;
    const bool steep = abs64(by - ay) > abs64(bx - ax);
    if (steep) {
        std::swap(ax, ay);
        std::swap(bx, by);
    }
    if (ax > bx) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const LineWalk w{ax, ay, bx - ax, abs64(by - ay), ay < by ? 1 : -1};
    const int64_t uLast = (steep ? PictureHeight : PictureWidth) - 1;
    const int64_t vLast = (steep ? PictureWidth : PictureHeight) - 1;

    // The steps whose u is inside the picture.
    int64_t first = std::max<int64_t>(0, -w.u0);
    int64_t last = std::min(w.du, uLast - w.u0);
    if (first > last) return;

    // k(n) never falls, so the steps whose v is inside form one run; find its ends by bisection.
    const int64_t kLow = w.vstep > 0 ? -w.v0 : w.v0 - vLast;
    const int64_t kHigh = w.vstep > 0 ? vLast - w.v0 : w.v0;
    if (stateAt(w, last).k < kLow || stateAt(w, first).k > kHigh) return;
    if (stateAt(w, first).k < kLow) {
        int64_t lo = first, hi = last;  // k(hi) >= kLow
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo) / 2;
            if (stateAt(w, mid).k >= kLow)
                hi = mid;
            else
                lo = mid + 1;
        }
        first = lo;
    }
    if (stateAt(w, last).k > kHigh) {
        int64_t lo = first, hi = last;  // k(lo) <= kHigh
        while (lo < hi) {
            const int64_t mid = lo + (hi - lo + 1) / 2;
            if (stateAt(w, mid).k <= kHigh)
                lo = mid;
            else
                hi = mid - 1;
        }
        last = lo;
    }

    // The ordinary loop over the visible run, started from its exact state.
    WalkState s = stateAt(w, first);
    for (int64_t n = first; n <= last; ++n) {
        const int64_t u = w.u0 + n, v = w.v0 + w.vstep * s.k;
        if (steep)
            putPixel(buffer, v, u, blue, green, red);
        else
            putPixel(buffer, u, v, blue, green, red);
        s.err += w.dv;
        if (2 * s.err >= w.du) {
            s.k += 1;
            s.err -= w.du;
        }
    }
}

void closedSplineSpan(const int32_t* points, uint32_t spans, uint32_t s, SplineSpan& span) {
    const uint32_t i0 = (s + spans - 1) % spans, i1 = s % spans, i2 = (s + 1) % spans, i3 = (s + 2) % spans;
    for (uint32_t axis = 0; axis < 2; ++axis) {
        const uint32_t p0 = uint32_t(points[2 * i0 + axis]), p1 = uint32_t(points[2 * i1 + axis]);
        const uint32_t p2 = uint32_t(points[2 * i2 + axis]), p3 = uint32_t(points[2 * i3 + axis]);
        // Tangents at P1 and P2 (half the chord) in 1/65536 pixel, then the start differences.
        const uint32_t t1 = (p2 - p0) * 32768u, t2 = (p3 - p1) * 32768u;
        uint32_t d1 = uint32_t(int32_t(t1) >> 3);
        uint32_t d2 = uint32_t(int32_t((p2 - p1) * 393216u - 2u * t2 - 4u * t1) >> 6);
        const uint32_t d3 = uint32_t(int32_t((t1 + t2 + 2u * (p1 * 65536u - p2 * 65536u)) * 492u) >> 15);
        uint32_t pos = p1 * 65536u;
        int32_t* out = axis == 0 ? span.x : span.y;
        out[0] = int32_t(pos) >> 16;
        for (int32_t i = 0; i < 8; ++i) {
            pos += d1;
            d1 += d2;
            d2 += d3;
            if (i == 7) pos = p2 * 65536u;  // the walk drifts; the span ends on its control point
            out[i + 1] = int32_t(pos) >> 16;
        }
    }
}

void drawClosedSpline(uint8_t* buffer, const int32_t* points, int32_t count, int32_t ox, int32_t oy) {
    if (count < 1) return;
    const uint32_t spans = ((uint32_t(count) - 1) >> 1) + 1;
    SplineSpan span;
    for (uint32_t s = 0; s < spans; ++s) {
        closedSplineSpan(points, spans, s, span);
        for (int32_t i = 0; i < 8; ++i) {
            drawLine(buffer, int32_t(uint32_t(span.x[i]) + uint32_t(ox)),
                     int32_t(uint32_t(span.y[i]) + uint32_t(oy)),
                     int32_t(uint32_t(span.x[i + 1]) + uint32_t(ox)),
                     int32_t(uint32_t(span.y[i + 1]) + uint32_t(oy)), 255, 255, 255);
        }
    }
}

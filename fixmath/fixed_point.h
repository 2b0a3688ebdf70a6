// Integer helpers every subsystem shares: absolute value, interpolation with an 8-bit weight and the
// integer square root. All arithmetic is 32-bit two's complement and wraps.
#pragma once
#include <cstdint>

// |a|; the most negative value maps to itself.
inline int32_t absInt(int32_t a) { return a < 0 ? int32_t(0u - uint32_t(a)) : a; }

// a + (((b - a) * t) >> 8): weight t = 256 is 1.0, the step rounds toward minus infinity.
// Done in uint32_t so that a large difference or weight wraps and never overflows.
inline int32_t lerp256(int32_t a, int32_t b, int32_t t) {
    const int32_t step = int32_t((uint32_t(b) - uint32_t(a)) * uint32_t(t)) >> 8;
    return int32_t(uint32_t(a) + uint32_t(step));
}

// floor(sqrt(n)) for every unsigned 32-bit n, 0..65535: sums of squares above 2^31 are large
// positive values, not negative ones. The result always fits, so it is signed for its callers.
int32_t isqrt(uint32_t n);

// Table sine, cosine and arc-cosine of the 1024-units-per-turn angle scale.
// Angles: 1024 units per turn (256 = a quarter turn); any 32-bit value is an angle by its low 10 bits.
// Sines and cosines are scaled by 65536 (65536 = 1.0), their magnitude rounded down.
#pragma once
#include <array>
#include <cstdint>

// Entry i = floor(65536 * sin(2 pi i / 1024)), i = 0..255; the quarter turn itself (65536) does not
// fit in 16 bits and is a special case of sin1024.
extern const std::array<uint16_t, 256> SineTable;
// Entry i = floor(acos(i / 256) * 512 / pi) - 1, i = 0..255.
extern const std::array<uint8_t, 256> AcosTable;

// Sine of angle x, -65536..65536, truncated toward zero.
inline int32_t sin1024(int32_t x) {
    const uint32_t u = uint32_t(x);
    int32_t magnitude;
    if ((u & 511u) == 256u) {
        magnitude = 65536;
    } else if (u & 256u) {
        magnitude = SineTable[256u - (u & 255u)];
    } else {
        magnitude = SineTable[u & 255u];
    }
    return (u & 512u) ? -magnitude : magnitude;
}

// Cosine of angle x, -65536..65536. The quarter-turn offset wraps like the angle itself.
inline int32_t cos1024(int32_t x) { return sin1024(int32_t(uint32_t(x) + 256u)); }

// Angle 0..512 whose cosine is c / 256: 0 for c > 255, 512 for c < -255. Non-negative c rounds the
// angle down, negative c mirrors it about the quarter turn (so it rounds up).
inline int32_t acos1024(int32_t c) {
    if (c > 255) return 0;
    if (c < -255) return 512;
    if (c >= 0) return AcosTable[uint32_t(c)] + 1;
    return 511 - AcosTable[uint32_t(-c)];
}

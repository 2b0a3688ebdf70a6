// The generator's step through the base permutation.
#include "fixmath/random.h"

#include "fixmath/permutation.h"

uint8_t randomByte(RandomState& r) {
    r.counter += 1u;
    const uint32_t index = ((r.counter >> 8) & 255u) ^ r.last;
    r.last = BasePermutation[index];
    return r.last;
}

uint8_t randomBit(RandomState& r) { return uint8_t(randomByte(r) & 1u); }

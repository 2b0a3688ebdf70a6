// The shared generator's state and its step through the base permutation.
#include "fixmath/random.h"

#include "fixmath/permutation.h"

RandomState randomState;

uint8_t randomByte() {
    randomState.counter += 1u;
    const uint32_t index = ((randomState.counter >> 8) & 255u) ^ randomState.last;
    randomState.last = BasePermutation[index];
    return randomState.last;
}

uint8_t randomBit() { return uint8_t(randomByte() & 1u); }

// The integer square root: restoring bit-by-bit, 16 fixed steps, no multiplication or division.
#include "fixmath/fixed_point.h"

int32_t isqrt(uint32_t n) {
    uint32_t root = 0, rest = n;  // rest = n - root^2 throughout
    // Trying result bit k costs (root + 2^k)^2 - root^2 = (root + 2^(k-1)) << (k+1); root only has
    // bits above k, so this stays below 2^32.
    for (int k = 15; k >= 1; --k) {
        const uint32_t cost = (root + (1u << (k - 1))) << (k + 1);
        if (rest >= cost) {
            rest -= cost;
            root += 1u << k;
        }
    }
    if (rest >= 2 * root + 1) root += 1;
    return int32_t(root);
}

// The constant base permutation of the noise machinery and the per-user gradient tables copied from it.
// A gradient byte holds its magnitude in bits 0-2, its direction in bits 3-5, its mutation direction
// in bit 7.
#pragma once
#include <array>
#include <cstdint>

// A fixed permutation of 0..255: the start of every PermutationTable, the row hash of the 2-D noise
// and the landscape renderer, and the table behind the random generator.
extern const std::array<uint8_t, 256> BasePermutation;

// 256 gradient bytes owned by one user; once stirred it need not be a permutation.
struct PermutationTable {
    uint8_t entries[256];
};

// Copies BasePermutation into the table.
void initPermutation(PermutationTable& table);
